// SPDX-License-Identifier: MIT
// command_line.h -- what a user asks for on the command line, and the usage that explains it.
//
// Parsing follows the GNU conventions through getopt_long: `--opt=value` and `--opt value`,
// bundled short options (`-qa1`), unambiguous abbreviations of long options, options after
// the INPUT, and `--` to end the options. Nothing is opened here: a usage error is found
// before any file is touched.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "view_text.h"

namespace huffman {

struct coder_description;

// The files of a run, by the names that the user knows them by.
struct run_files {
    std::string input = "IronHeel.txt";
    std::string encoded = "IronHeel.encoded.txt";
    bool input_is_stdin = false;  // INPUT was '-', or -c was given without one
    bool input_given = false;     // INPUT was named, rather than left to its default
    // -c, or -o '-': the encoded text goes to standard output alone, and `encoded` names it
    // "standard output" in messages.
    bool encoded_is_stdout = false;
    bool input_was_closed = false;  // descriptor 0 was closed when the run started
};

enum class progress_display { automatic, always, never };

struct run_settings {
    run_files files;
    std::optional<std::int32_t> answer;  // the menu's answer, 1 or 2, given on the command line
    std::optional<bool> decode;          // the decoding question's answer
    bool quiet = false;                  // no progress lines and no questions
    // The learner's views. Any of them makes the run an action of its own that prints only
    // the views, in the order trace, tree, letters, summary, and writes no encoded file.
    bool trace = false;
    std::optional<view_format> tree;
    std::optional<view_format> letters;
    bool summary = false;
    bool json = false;  // the table and the views asked for (all, if none) as one JSON document
    std::optional<int> width;  // the views' width in columns; unset: the terminal's, or 80
    // --decode-with: the code table to decode with. The operand, if any, is then the file of
    // bits to decode instead of the text to code.
    std::optional<std::string> decode_with;
    int threads = 1;  // 0: every core the process may use
    progress_display progress = progress_display::automatic;

    // A view named on its own; --json without one stands for them all.
    bool names_a_view() const { return trace || tree || letters || summary; }
    bool wants_views() const { return names_a_view() || json; }
};

enum class command_action { run, help, version, usage_error };

// The exit status of a usage error.
inline constexpr int usage_failure = 2;

struct command_line {
    command_action action = command_action::run;
    run_settings settings;
    std::string error;  // with usage_error: what is wrong, in a few words
};

// Reads the arguments of `program` (argv[0] is not looked at). May reorder argv, as GNU
// getopt does.
command_line parse_command_line(int argc, char* argv[], const coder_description& program);

// The text of --help.
void print_usage(std::FILE* out, const coder_description& program);

// The text of --version, as GNU tools shape it: the program, the package and the version,
// then the copyright and the licence.
void print_version(std::FILE* out, const coder_description& program);

// The name of the encoded file of `input` when -o is not given: the input's last extension
// replaced by ".encoded.txt", in the input's folder.
std::string encoded_name_of(const std::string& input);

}  // namespace huffman
