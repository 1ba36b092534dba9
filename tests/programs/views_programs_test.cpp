// SPDX-License-Identifier: MIT
// views_programs_test.cpp -- the learner's views of both programs as a user asks for them: in
// their order whatever the order asked, from standard input, failing as a run fails, fitted to
// the width of a file or of a terminal without losing a word, and the same on many threads.
// What the views say, against the table and the encoded file, is checked once, on the JSON
// document that the text views must print (views_json_test.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "command_runner.h"
#include "program_runner.h"
#include "test_files.h"
#include "test_texts.h"
#include "view_json.h"
#include "view_text.h"

namespace fs = std::filesystem;

namespace {

const std::string treecoder = TREECODER_PATH;
const std::string tablecoder = TABLECODER_PATH;
const std::string programs[] = {treecoder, tablecoder};

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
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

// Wide enough that no drawing is cut and no label wraps.
const std::string unbounded = "--width=10000";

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
        {"sample", sample_text()},
        {"equal_counts", equal_counts},
        {"worked_example", " AENT ET"},
    };
    for (const auto& t : texts) {
        input(t.text);
        for (const std::string& program : programs) {
            std::vector<std::string> options = {"--trace", "--tree", "--summary"};
            if (program == treecoder) {
                options.emplace_back("--letters");
            }
            for (const std::string& option : options) {
                const std::string what =
                    std::string(t.name).append(" ").append(program).append(" ").append(option);
                // The summary's lines are fixed, all within 80 columns; the rest fit any width.
                for (const int width :
                     option == "--summary" ? std::vector<int>{80} : std::vector<int>{80, 50}) {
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
                    if (option == "--trace") {
                        EXPECT_EQ(joined_trace(fitted), whole) << what;
                    } else if (option == "--summary") {
                        EXPECT_EQ(fitted, whole) << what;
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

// What `arguments` print on a pseudo-terminal `columns` wide.
std::string on_terminal(const fs::path& dir, const std::vector<std::string>& arguments,
                        unsigned short columns) {
    run_setup setup;
    setup.arguments = arguments;
    setup.input_path = "/dev/null";
    setup.output = output_kind::terminal;
    setup.terminal.columns = columns;
    const program_run run = run_program(treecoder, dir, setup);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors, "");
    return run.terminal;
}

using views_on_a_terminal = in_scratch_dir;

TEST_F(views_on_a_terminal, take_the_terminals_width_unless_one_is_asked_for) {
    write_file(dir() / "input.txt", sample_text());
    const auto on_file = [&](const std::vector<std::string>& arguments) {
        std::vector<std::string> command = {treecoder};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return run_command(command, dir()).out;
    };
    for (const unsigned short columns : {std::uint16_t{60}, std::uint16_t{120}}) {
        const std::string width = "--width=" + std::to_string(columns);
        EXPECT_EQ(on_terminal(dir(), {"--trace", "--tree", "input.txt"}, columns),
                  on_file({"--trace", "--tree", width, "input.txt"}))
            << columns;
    }
    // --width wins over the terminal's.
    EXPECT_EQ(on_terminal(dir(), {"--trace", "--width=90", "input.txt"}, 60),
              on_file({"--trace", "--width=90", "input.txt"}));
    // On a file, 80.
    EXPECT_EQ(on_file({"--trace", "input.txt"}), on_file({"--trace", "--width=80", "input.txt"}));
    EXPECT_NE(on_file({"--trace", "input.txt"}), on_file({"--trace", "--width=120", "input.txt"}));
}

}  // namespace
