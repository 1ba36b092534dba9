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
#include "test_files.h"
#include "test_texts.h"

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

// One line of a text drawing: the marks of the branches from the root down to it, and its text.
struct drawn_node {
    std::string path;
    std::string label;
};

// Reads a drawing back: below the root line each line is the ancestors' columns ("│    " while a
// sibling is still to come, five blanks after the last one) and a branch "├─M─ " or "└─M─ ".
std::vector<drawn_node> read_drawing(const std::string& drawing) {
    const std::string bar = "│    ";
    const std::string blank = "     ";
    const std::string dash = "─";
    std::vector<drawn_node> nodes;
    std::string path;
    for (const std::string& line : lines_of(drawing)) {
        std::size_t at = 0;
        std::size_t depth = 0;
        for (;; ++depth) {
            if (line.compare(at, bar.size(), bar) == 0) {
                at += bar.size();
            } else if (line.compare(at, blank.size(), blank) == 0) {
                at += blank.size();
            } else {
                break;
            }
        }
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

TEST_F(views_end_to_end, tree_text_shows_each_leaf_where_the_tables_code_leads) {
    for (const view_text& t : view_texts()) {
        input(t.text);
        for (const std::string& program : programs) {
            const std::map<std::string, table_row> rows = table_by_symbol(program);
            std::set<std::string> drawn;
            int inner = 0;
            for (const drawn_node& node : read_drawing(view(program, {"--tree", "input.txt"}))) {
                if (node.label.starts_with("weight ") || node.label.starts_with("(no tree")) {
                    inner += node.label.starts_with("weight ");
                    continue;
                }
                const std::string symbol = symbol_named(node.label.substr(0, node.label.find(':')));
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
    std::vector<double> weights;
    std::string zero, one, parent;
};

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

void read_entries(const std::string& text, merge_line& line) {
    for (const std::string& entry : split(text, ", ")) {
        const std::size_t blank = entry.rfind(' ');
        line.entries.push_back(entry.substr(0, blank));
        line.weights.push_back(std::strtod(entry.c_str() + blank + 1, nullptr));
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
    for (const view_text& t : view_texts()) {
        input(t.text);
        for (const std::string& program : programs) {
            const std::vector<std::pair<std::string, table_row>> rows = table(program);
            const std::vector<std::string> lines =
                lines_of(view(program, {"--trace", "input.txt"}));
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
                EXPECT_EQ(halves[1].substr(0, halves[1].rfind(' ')),
                          "0: " + merge.entries[n - 1] + ", 1: " + merge.entries[n - 2] +
                              ", parent #" + number)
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
    for (const view_text& t : view_texts()) {
        input(t.text);
        const std::vector<std::pair<std::string, table_row>> rows = table(treecoder);
        // In-order, left subtree before the node before the right subtree, is the table's order.
        std::map<std::string, std::pair<std::string, std::string>> in_order;
        for (const drawn_node& node : read_drawing(view(treecoder, {"--letters", "input.txt"}))) {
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
        EXPECT_TRUE(summary.starts_with("Symbols counted: 514228\nDistinct symbols: 27\n"));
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
         "tablecoder: unknown option '--letters' (see 'tablecoder --help')\n",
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
            EXPECT_TRUE(printed.out.starts_with("Symbols counted: 8\n")) << printed.out;
        } else {
            EXPECT_EQ(printed.out, c.out) << c.arguments[0];
        }
        EXPECT_EQ(printed.err, c.err) << c.arguments[0];
        EXPECT_EQ(printed.status, c.status) << c.arguments[0];
        EXPECT_FALSE(fs::exists(dir() / "IronHeel.encoded.txt"));
    }
}

}  // namespace
