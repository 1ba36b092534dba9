// SPDX-License-Identifier: MIT
// views_programs_test.cpp -- the learner's views of both programs run end to end, read back
// and checked against the statistics table that the same program prints for the same text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "command_runner.h"
#include "file_io.h"
#include "test_files.h"
#include "test_texts.h"
#include "view_json.h"
#include "view_text.h"

namespace fs = std::filesystem;

namespace {

const std::string treecoder = TREECODER_PATH;
const std::string tablecoder = TABLECODER_PATH;
const std::string programs[] = {treecoder, tablecoder};

// One row of the statistics table.
struct table_row {
    long long count = 0;
    int order = 0;
    std::string code;
};

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

std::string symbol_named(const std::string& name) { return name == "space" ? " " : name; }

std::vector<std::string> split(const std::string& text, const std::string& separator) {
    std::vector<std::string> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string::npos) {
            return parts;
        }
        start = end + separator.size();
    }
}

class views_end_to_end : public in_scratch_dir {
  protected:
    // Writes `text` as the input and returns its name.
    std::string input(const std::string& text) {
        write_file(dir() / "input.txt", text);
        return "input.txt";
    }

    command_run run(const std::string& program, std::vector<std::string> arguments,
                    const std::string& stdin_text = "") {
        arguments.insert(arguments.begin(), program);
        return run_command(arguments, dir(), stdin_text);
    }

    // The rows of the table that `program -q -a 1` prints, in the order printed, by symbol.
    std::vector<std::pair<std::string, table_row>> table(const std::string& program) {
        const command_run printed =
            run(program, {"-q", "-a", "1", "-o", "table.encoded.txt", "input.txt"});
        EXPECT_EQ(printed.status, 0);
        std::vector<std::pair<std::string, table_row>> rows;
        for (const std::string& line : lines_of(printed.out)) {
            if (line.starts_with("Letter") || line.starts_with("Compression rate")) {
                continue;
            }
            table_row row;
            char code[100] = {};
            int ascii = 0;
            double frequency = 0;
            EXPECT_GE(std::sscanf(line.c_str() + 7, "%d %lld %lf %d %99s", &ascii, &row.count,
                                  &frequency, &row.order, code),
                      4)
                << line;
            row.code = code;
            rows.emplace_back(line.substr(0, 1), row);
        }
        fs::remove(dir() / "table.encoded.txt");
        return rows;
    }

    std::map<std::string, table_row> table_by_symbol(const std::string& program) {
        std::map<std::string, table_row> rows;
        for (const auto& [symbol, row] : table(program)) {
            rows[symbol] = row;
        }
        return rows;
    }

    // The standard output of a views run that must succeed with nothing on standard error.
    std::string view(const std::string& program, const std::vector<std::string>& arguments) {
        const command_run printed = run(program, arguments);
        EXPECT_EQ(printed.status, 0);
        EXPECT_EQ(printed.err, "");
        return printed.out;
    }
};

// The ancestors' columns at the start of a drawn line ("│    " while a sibling is still to come,
// five blanks after the last one): how many, with `at` moved past them.
std::size_t ancestor_columns(const std::string& line, std::size_t& at) {
    const std::string bar = "│    ";
    const std::string blank = "     ";
    std::size_t depth = 0;
    for (;; ++depth) {
        if (line.compare(at, bar.size(), bar) == 0) {
            at += bar.size();
        } else if (line.compare(at, blank.size(), blank) == 0) {
            at += blank.size();
        } else {
            return depth;
        }
    }
}

// One line of a text drawing: the marks of the branches from the root down to it, and its text.
struct drawn_node {
    std::string path;
    std::string label;
};

// Reads a drawing back: below the root line each line is the ancestors' columns ("│    " while a
// sibling is still to come, five blanks after the last one) and a branch "├─M─ " or "└─M─ ".
std::vector<drawn_node> read_drawing(const std::string& drawing) {
    const std::string dash = "─";
    std::vector<drawn_node> nodes;
    std::string path;
    for (const std::string& line : lines_of(drawing)) {
        std::size_t at = 0;
        const std::size_t depth = ancestor_columns(line, at);
        if (line.compare(at, 3, "├") == 0 || line.compare(at, 3, "└") == 0) {
            EXPECT_EQ(line.compare(at + 3, dash.size(), dash), 0) << line;
            const char mark = line[at + 3 + dash.size()];
            at += 3 + dash.size() + 1;
            EXPECT_EQ(line.compare(at, dash.size() + 1, dash + " "), 0) << line;
            at += dash.size() + 1;
            EXPECT_LE(depth, path.size()) << line;
            path.resize(depth);
            path += mark;
        } else {
            EXPECT_EQ(depth, 0u) << line;
            path.clear();
        }
        nodes.push_back({path, line.substr(at)});
    }
    return nodes;
}

// The views' texts, and those where a learner adding up by hand meets the doubles: ties
// decided by the last bit, and a parent V + E that printed as no sum of its children.
std::vector<view_text> learner_texts() {
    std::vector<view_text> texts = view_texts();
    texts.push_back({"doubles_decide", "noughts and ones,"});
    texts.push_back({"mississippi", "MISSISSIPPI RIVER"});
    return texts;
}

// Wide enough that no drawing is cut and no label wraps.
const std::string unbounded = "--width=10000";

TEST_F(views_end_to_end, tree_text_shows_each_leaf_where_the_tables_code_leads) {
    for (const view_text& t : learner_texts()) {
        input(t.text);
        for (const std::string& program : programs) {
            const std::map<std::string, table_row> rows = table_by_symbol(program);
            std::set<std::string> drawn;
            int inner = 0;
            const std::vector<drawn_node> nodes =
                read_drawing(view(program, {"--tree", unbounded, "input.txt"}));
            for (const drawn_node& node : nodes) {
                if (node.label.starts_with("Weights: ") || node.label.starts_with("(no tree")) {
                    continue;
                }
                const std::string name = node.label.substr(0, node.label.find(':'));
                if (name.starts_with("#")) {
                    if (node.label.find("folded: ") == std::string::npos) {
                        ++inner;
                        continue;
                    }
                    const std::size_t folded = node.label.rfind(": ");
                    // A folded subtree: its leaves, all of count 0, lie below its path.
                    for (const std::string& symbol : split(node.label.substr(folded + 2), " ")) {
                        ASSERT_EQ(rows.count(symbol_named(symbol)), 1u) << t.name << ": " << symbol;
                        const table_row& row = rows.at(symbol_named(symbol));
                        EXPECT_EQ(row.count, 0) << t.name << ": " << symbol;
                        EXPECT_TRUE(row.code.starts_with(node.path)) << t.name << ": " << symbol;
                        drawn.insert(symbol_named(symbol));
                        ++inner;
                    }
                    --inner;  // the inner nodes folded, itself among them: one fewer than leaves
                    continue;
                }
                const std::string symbol = symbol_named(name);
                ASSERT_EQ(rows.count(symbol), 1u) << t.name << ": " << node.label;
                const table_row& row = rows.at(symbol);
                const std::string code = row.code.empty() ? "(empty)" : row.code;
                EXPECT_EQ(node.path, row.code) << t.name << ": " << node.label;
                EXPECT_TRUE(node.label.ends_with(", code " + code)) << t.name << ": " << node.label;
                EXPECT_NE(node.label.find(": count " + std::to_string(row.count) + ", "),
                          std::string::npos)
                    << t.name << ": " << node.label;
                drawn.insert(symbol);
            }
            EXPECT_EQ(drawn.size(), rows.size()) << t.name << " " << program;
            EXPECT_EQ(inner, std::max(0, static_cast<int>(rows.size()) - 1)) << t.name;
        }
    }
}

// A trace read back: the names on the leaves line, and per merge its entries, in order, and
// the names of its '0' child, its '1' child and its parent.
struct merge_line {
    std::vector<std::string> entries;
    std::vector<long long> counts;
    std::vector<double> weights;
    std::vector<bool> marked;
    std::string zero, one, parent;
};

// Entries "NAME COUNT WEIGHT", a '*' after those whose order only the doubles decided.
void read_entries(const std::string& text, merge_line& line) {
    for (std::string entry : split(text, ", ")) {
        line.marked.push_back(entry.ends_with("*"));
        if (line.marked.back()) {
            entry.pop_back();
        }
        const std::vector<std::string> parts = split(entry, " ");
        EXPECT_EQ(parts.size(), 3u) << entry;
        line.entries.push_back(parts[0]);
        line.counts.push_back(std::stoll(parts[1]));
        line.weights.push_back(std::strtod(parts[2].c_str(), nullptr));
    }
}

// The code of every leaf below `name`, from the children that the merges name.
void codes_below(const std::string& name, const std::map<std::string, merge_line>& made,
                 const std::string& code, std::map<std::string, std::string>& codes) {
    const auto merge = made.find(name);
    if (merge == made.end()) {
        codes[symbol_named(name)] = code;
        return;
    }
    codes_below(merge->second.zero, made, code + "0", codes);
    codes_below(merge->second.one, made, code + "1", codes);
}

TEST_F(views_end_to_end, trace_merges_the_last_two_entries_of_each_sort_into_the_tables_codes) {
    for (const view_text& t : learner_texts()) {
        input(t.text);
        for (const std::string& program : programs) {
            const std::vector<std::pair<std::string, table_row>> rows = table(program);
            std::vector<std::string> lines;
            for (const std::string& line :
                 lines_of(view(program, {"--trace", unbounded, "input.txt"}))) {
                if (!line.starts_with("    * ")) {  // the notes on marked entries
                    lines.push_back(line);
                }
            }
            ASSERT_TRUE(lines[0].starts_with("Weights: counts out of ")) << lines[0];
            lines.erase(lines.begin());
            ASSERT_EQ(lines.size(), std::max<std::size_t>(rows.size(), 1)) << t.name;
            merge_line leaves;
            ASSERT_TRUE(lines[0].starts_with("Leaves: ")) << lines[0];
            if (lines[0] != "Leaves: none") {
                read_entries(lines[0].substr(8), leaves);
            }
            EXPECT_EQ(leaves.entries.size(), rows.size()) << t.name;
            // tablecoder's leaves are its rows, in the order the table prints them.
            for (std::size_t i = 0; program == tablecoder && i < rows.size(); ++i) {
                EXPECT_EQ(symbol_named(leaves.entries[i]), rows[i].first) << t.name;
            }
            std::multiset<std::string> live(leaves.entries.begin(), leaves.entries.end());
            std::map<std::string, merge_line> made;
            for (std::size_t k = 1; k < lines.size(); ++k) {
                const std::string number = std::to_string(k);
                ASSERT_TRUE(lines[k].starts_with("Merge " + number + ": ")) << lines[k];
                const std::vector<std::string> halves =
                    split(lines[k].substr(8 + number.size()), " -> ");
                ASSERT_EQ(halves.size(), 2u) << lines[k];
                merge_line merge;
                read_entries(halves[0], merge);
                EXPECT_EQ(std::multiset<std::string>(merge.entries.begin(), merge.entries.end()),
                          live)
                    << lines[k];
                EXPECT_TRUE(std::is_sorted(merge.weights.rbegin(), merge.weights.rend()))
                    << lines[k];
                const std::size_t n = merge.entries.size();
                ASSERT_GE(n, 2u);
                const std::vector<std::string> parent = split(halves[1], " ");
                ASSERT_EQ(parent.size(), 8u) << lines[k];
                EXPECT_EQ(parent[0] + " " + parent[1] + " " + parent[2] + " " + parent[3] + " " +
                              parent[4] + " " + parent[5],
                          "0: " + merge.entries[n - 1] + ", 1: " + merge.entries[n - 2] +
                              ", parent #" + number)
                    << lines[k];
                EXPECT_EQ(std::stoll(parent[6]), merge.counts[n - 1] + merge.counts[n - 2])
                    << lines[k];
                merge.zero = merge.entries[n - 1];
                merge.one = merge.entries[n - 2];
                live.erase(live.find(merge.zero));
                live.erase(live.find(merge.one));
                live.insert("#" + number);
                made["#" + number] = merge;
            }
            std::map<std::string, std::string> codes;
            if (!rows.empty()) {
                codes_below(made.empty() ? leaves.entries[0] : "#" + std::to_string(made.size()),
                            made, "", codes);
            }
            std::map<std::string, std::string> table_codes;
            for (const auto& [symbol, row] : rows) {
                table_codes[symbol] = row.code;
            }
            EXPECT_EQ(codes, table_codes) << t.name << " " << program;
        }
    }
}

TEST_F(views_end_to_end, letters_show_the_search_tree_of_the_tables_counts_and_ranks) {
    for (const view_text& t : learner_texts()) {
        input(t.text);
        const std::vector<std::pair<std::string, table_row>> rows = table(treecoder);
        // In-order, left subtree before the node before the right subtree, is the table's order.
        std::map<std::string, std::pair<std::string, std::string>> in_order;
        for (const drawn_node& node :
             read_drawing(view(treecoder, {"--letters", unbounded, "input.txt"}))) {
            if (node.label.starts_with("(no tree")) {
                continue;
            }
            std::string key = node.path;
            std::replace(key.begin(), key.end(), 'L', '0');
            std::replace(key.begin(), key.end(), 'R', '2');
            in_order[key + '1'] = {symbol_named(node.label.substr(0, node.label.find(':'))),
                                   node.label.substr(node.label.find(':'))};
        }
        ASSERT_EQ(in_order.size(), rows.size()) << t.name;
        std::size_t i = 0;
        for (const auto& [key, node] : in_order) {
            const auto& [symbol, row] = rows[i++];
            EXPECT_EQ(node.first, symbol) << t.name;
            EXPECT_EQ(node.second, ": count " + std::to_string(row.count) + ", rank " +
                                       std::to_string(row.order))
                << t.name;
        }
    }
}

TEST_F(views_end_to_end, summary_agrees_with_the_table) {
    input(fibonacci_text());
    for (const std::string& program : programs) {
        double total = 0;
        double bits = 0;
        for (const auto& [symbol, row] : table(program)) {
            total += static_cast<double>(row.count);
            bits += static_cast<double>(row.count) * static_cast<double>(row.code.size());
        }
        const std::string summary = view(program, {"--summary", "input.txt"});
        char expected[80];
        std::snprintf(expected, sizeof expected, "\nAverage code length: %.6f bits per symbol\n",
                      bits / total);
        EXPECT_NE(summary.find(expected), std::string::npos) << summary;
        EXPECT_NE(summary.find("\nSymbols counted: 514228\n"), std::string::npos) << summary;
        EXPECT_NE(summary.find("\nDistinct symbols: 27\n"), std::string::npos) << summary;
    }
}

TEST_F(views_end_to_end, several_views_print_in_their_order_and_write_no_file) {
    input(view_texts()[0].text);
    for (const std::string& program : programs) {
        const bool letters = program == treecoder;
        std::string expected = view(program, {"--trace", "input.txt"}) + "\n" +
                               view(program, {"--tree=dot", "input.txt"}) + "\n";
        if (letters) {
            expected += view(program, {"--letters", "input.txt"}) + "\n";
        }
        expected += view(program, {"--summary", "input.txt"});
        std::vector<std::string> all = {"--summary", "--tree=dot", "--trace"};
        if (letters) {
            all.insert(all.begin() + 1, "--letters");
        }
        all.emplace_back("input.txt");
        EXPECT_EQ(view(program, all), expected) << program;
        // Standard input, with nothing asked for and no file named.
        all.back() = "-";
        const command_run piped = run(program, all, view_texts()[0].text);
        EXPECT_EQ(piped.out, expected) << program;
        EXPECT_EQ(piped.status, 0);
    }
    std::vector<std::string> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir())) {
        files.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(files, std::vector<std::string>{"input.txt"});
}

TEST_F(views_end_to_end, views_read_the_default_input_and_fail_as_a_run_does) {
    write_file(dir() / "IronHeel.txt", view_texts()[0].text);
    const struct {
        std::string program;
        std::vector<std::string> arguments;
        std::string out, err;
        int status;
    } cases[] = {
        {treecoder, {"--summary"}, "", "", 0},  // the output is checked above; here: no failure
        {treecoder,
         {"--tree", "missing.txt"},
         "Failed to missing.txt\n",
         "treecoder: missing.txt: No such file or directory\n",
         1},
        {tablecoder,
         {"--trace", "--summary", "."},
         "Failed to .\n",
         "tablecoder: .: Is a directory\n",
         1},
        {tablecoder,
         {"--letters"},
         "",
         "tablecoder: only treecoder keeps its counts in a letter search tree, for --letters to "
         "draw; tablecoder keeps them in a table of 27 rows (see 'tablecoder --help')\n",
         2},
        {treecoder,
         {"--tree=svg"},
         "",
         "treecoder: invalid format 'svg': choose text or dot (see 'treecoder --help')\n",
         2},
    };
    for (const auto& c : cases) {
        const command_run printed = run(c.program, c.arguments);
        if (c.status == 0) {
            EXPECT_TRUE(printed.out.starts_with("Characters read: 8\nSymbols counted: 8\n"))
                << printed.out;
        } else {
            EXPECT_EQ(printed.out, c.out) << c.arguments[0];
        }
        EXPECT_EQ(printed.err, c.err) << c.arguments[0];
        EXPECT_EQ(printed.status, c.status) << c.arguments[0];
        EXPECT_FALSE(fs::exists(dir() / "IronHeel.encoded.txt"));
    }
}

// The number after "NAME: " on the line of that name, or -1.
long long figure_of(const std::string& summary, const std::string& name) {
    const std::string key = "\n" + name + ": ";
    const std::size_t at = ("\n" + summary).find(key);
    return at == std::string::npos ? -1 : std::stoll(summary.substr(at + key.size() - 1));
}

// The texts whose encoded length the counts alone do not explain: characters that counting
// skips but encoding codes as spaces, and a text with no space, whose other non-letters
// treecoder leaves out.
TEST_F(views_end_to_end, summary_accounts_for_every_bit_of_the_encoded_file) {
    const struct {
        const char* name;
        std::string text;
    } texts[] = {
        {"digits_and_punctuation", "In 1907, \"The Iron Heel\" (a novel) sold.\n"},
        {"no_space", "HELLO.WORLD!"},
        {"sample", read_file(fs::path(SAMPLE_DIR) / "IronHeel.txt")},
    };
    for (const auto& t : texts) {
        input(t.text);
        for (const std::string& program : programs) {
            const std::string what = std::string(t.name) + " " + program;
            long long counted = 0;
            long long counted_bits = 0;
            int space_length = -1;
            for (const auto& [symbol, row] : table(program)) {
                counted += row.count;
                counted_bits += row.count * static_cast<long long>(row.code.size());
                space_length = symbol == " " ? static_cast<int>(row.code.size()) : space_length;
            }
            const command_run encoded =
                run(program, {"-q", "-a", "2", "-n", "-o", "bits.txt", "input.txt"});
            ASSERT_EQ(encoded.status, 0) << what;
            const long long bits = static_cast<long long>(fs::file_size(dir() / "bits.txt"));
            const long long read = static_cast<long long>(t.text.size());
            const long long uncounted = read - counted;
            ASSERT_GT(uncounted, 0) << what;  // the point of these texts

            const std::string summary = view(program, {"--summary", "input.txt"});
            EXPECT_EQ(figure_of(summary, "Characters read"), read) << what;
            EXPECT_EQ(figure_of(summary, "Symbols counted"), counted) << what;
            EXPECT_EQ(figure_of(summary, "Characters encoded as a space without being counted"),
                      space_length >= 0 ? uncounted : 0)
                << what;
            EXPECT_EQ(figure_of(summary, "Characters left out (no code)"),
                      space_length >= 0 ? 0 : uncounted)
                << what;
            EXPECT_EQ(figure_of(summary, "Encoded bits"), bits) << what;
            const std::string identity = "\n    " + std::to_string(counted_bits) + " + " +
                                         std::to_string(space_length >= 0 ? uncounted : 0) +
                                         " \u00d7 " + std::to_string(std::max(space_length, 0)) +
                                         " = " + std::to_string(bits) +
                                         (space_length >= 0 ? "\n" : " (the space has no code)\n");
            EXPECT_TRUE(summary.ends_with(identity)) << what << "\n" << summary;
            EXPECT_EQ(counted_bits + (space_length >= 0 ? uncounted * space_length : 0), bits)
                << what;
        }
    }
}

// A text view read back whole: the lines that wrapping continued joined to the line they
// continue, as the view prints them on an unbounded width.
std::string joined_trace(const std::string& trace) {
    std::string joined;
    for (const std::string& line : lines_of(trace)) {
        const bool continues =
            (line.starts_with("    ") && !line.starts_with("    *")) || line.starts_with("      ");
        if (continues && !joined.empty()) {
            joined.back() = ' ';
            joined += line.substr(line.find_first_not_of(' '));
        } else {
            joined += line;
        }
        joined += '\n';
    }
    return joined;
}

// Every node of a drawing by its path from the root, whether the width cut it into blocks
// (each cut node's line ends with "(see below)", and the blocks below begin with the cut
// nodes, in the order cut) or wrapped its labels (onto lines that carry on two columns in).
std::map<std::string, std::string> whole_drawing(const std::string& drawing) {
    const std::string marker = " (see below)";
    std::map<std::string, std::string> nodes;
    std::vector<std::string> cuts;  // the paths of the cut nodes, in the order cut
    std::size_t block = 0;
    std::string base;  // the path of the block's root
    std::string path;
    std::string last;  // the path of the node last read
    for (const std::string& line : lines_of(drawing)) {
        if (line.empty()) {
            EXPECT_LT(block, cuts.size()) << "a block with no cut node above it";
            base = block < cuts.size() ? cuts[block] : "?";
            ++block;
            path.clear();
            last.clear();
            continue;
        }
        if (line.starts_with("Weights: ")) {
            continue;
        }
        std::size_t at = 0;
        const std::size_t depth = ancestor_columns(line, at);
        const bool branch = line.compare(at, 3, "├") == 0 || line.compare(at, 3, "└") == 0;
        const bool root = at == 0 && !branch && !line.starts_with("  ") && !line.starts_with("│ ");
        const auto note_cut = [&] {
            if (nodes[last].ends_with(marker) &&
                std::find(cuts.begin(), cuts.end(), last) == cuts.end()) {
                cuts.push_back(last);
            }
        };
        if (!branch && !root) {  // a label continued
            nodes[last] += " " + line.substr(at + (line.compare(at, 3, "│") == 0 ? 4 : 2));
            note_cut();
            continue;
        }
        std::string label;
        if (branch) {
            const std::size_t mark_at = at + 3 + 3;
            path.resize(std::min(depth, path.size()));
            path += line[mark_at];
            label = line.substr(mark_at + 1 + 3 + 1);
        } else {
            path.clear();
            label = line;
        }
        last = base + path;
        if (nodes.count(last) != 0) {  // the root of a block: the node cut above
            EXPECT_EQ(nodes[last], label + marker);
            continue;
        }
        nodes[last] = label;
        note_cut();
    }
    for (auto& [where, label] : nodes) {
        if (label.ends_with(marker)) {
            label.resize(label.size() - marker.size());
        }
    }
    return nodes;
}

const std::string equal_counts = "abcdefghijklmnopqrstuvwxyz ";

TEST_F(views_end_to_end, every_view_fits_80_columns_and_says_all_that_the_unbounded_one_says) {
    const struct {
        const char* name;
        std::string text;
    } texts[] = {
        {"sample", read_file(fs::path(SAMPLE_DIR) / "IronHeel.txt")},
        {"equal_counts", equal_counts},
        {"worked_example", " AENT ET"},
        // Codes of 26 bits, and counts of six digits.
        {"fibonacci_counts", fibonacci_text()},
    };
    for (const auto& t : texts) {
        input(t.text);
        for (const std::string& program : programs) {
            std::vector<std::string> options = {"--trace", "--trace=before", "--tree", "--summary",
                                                "--summary=formulas"};
            if (program == treecoder) {
                options.emplace_back("--letters");
            }
            for (const std::string& option : options) {
                const std::string what =
                    std::string(t.name).append(" ").append(program).append(" ").append(option);
                // Down to the narrowest width accepted, where the summary wraps too.
                for (const int width : {80, 50, 40}) {
                    // Standard output is a file here: 80 columns unless --width says otherwise.
                    std::vector<std::string> arguments = {option, "input.txt"};
                    if (width != 80) {
                        arguments.push_back("--width=" + std::to_string(width));
                    }
                    const std::string fitted = view(program, arguments);
                    for (const std::string& line : lines_of(fitted)) {
                        EXPECT_LE(huffman::text_columns(line), width) << what << "\n" << line;
                        // A cut node says so on its own line, not on one of its own.
                        const std::size_t cut = line.find("(see below)");
                        EXPECT_TRUE(cut == std::string::npos ||
                                    (cut >= 2 && line[cut - 1] == ' ' && line[cut - 2] != ' '))
                            << what << "\n"
                            << line;
                    }
                    const std::string whole = view(program, {option, unbounded, "input.txt"});
                    if (option.starts_with("--trace")) {
                        EXPECT_EQ(joined_trace(fitted), whole) << what;
                    } else if (option.starts_with("--summary")) {
                        // The identity's numbers stand on a line of their own, indented as a
                        // wrapped line is.
                        EXPECT_EQ(joined_trace(fitted), joined_trace(whole)) << what;
                        if (width == 80 && option == "--summary") {
                            EXPECT_EQ(fitted, whole) << what;  // the figures fit 80 columns
                        }
                    } else {
                        EXPECT_EQ(whole_drawing(fitted), whole_drawing(whole)) << what << "\n"
                                                                               << fitted;
                    }
                }
            }
        }
    }
}

// The accounting encodes the text again, on as many threads as -j gives when the file is large
// enough to be cut into ranges: each range's codes are counted where they land.
TEST_F(views_end_to_end, summary_and_json_on_several_threads_equal_one_thread) {
    std::string text;
    while (text.size() < 3 * (std::size_t{1} << 20)) {
        text += "The Iron Heel, 1907: \"Oligarchy\"; chapter 1.\n";
    }
    input(text);
    for (const std::string& program : programs) {
        std::vector<const char*> options = {"--summary"};
        if (huffman::json_view_built) {
            options.push_back("--json");
        }
        for (const char* option : options) {
            const std::string one = view(program, {option, "-j", "1", "input.txt"});
            // The digits, quotes, full stops and line breaks, which counting skips.
            const auto uncounted = std::count_if(text.begin(), text.end(), [](char c) {
                return (c >= '0' && c <= '9') || c == '"' || c == '.' || c == '\n';
            });
            EXPECT_NE(one.find(std::to_string(uncounted)), std::string::npos) << program;
            for (const char* threads : {"4", "0"}) {
                EXPECT_TRUE(view(program, {option, "-j", threads, "input.txt"}) == one)
                    << program << " " << option << " -j " << threads;
            }
        }
    }
}

}  // namespace
