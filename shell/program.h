// SPDX-License-Identifier: MIT
// program.h -- a whole program run, from the command line to the exit status.
//
// The run, step by step (program.cpp lists them in this order):
//   1. read the command line (command_line.h); a usage error ends the run here, status 2;
//   2. make the standard descriptors safe (standard_streams.h);
//   3. the help or the version; or decoding with a table (decode_with.h); or the learner's
//      views (views_run.h); or, with none of them asked for, the dialogue:
//   4. count the input (run_input.h) after the first progress lines (dialogue.h);
//   5. code it in the program's own store (code_text, statistics_store.h), announcing the
//      stages; from here on the run holds a coded_text, whatever the store;
//   6. ask the menu and read the answer (dialogue.h);
//   7. answer 1: print the statistics table, write the encoded file and print the rate; answer
//      2: write the encoded file, echo it, ask whether to decode, decode it (encoded_text.h,
//      encoded_output.h);
//   8. flush standard output and end with the status: 0, or 1 after a failure, told on standard
//      error (failure_report.h).
// Each program's main names its description (coder_description.h) and its store's code_text.
#pragma once

#include <cstdio>

#include "coder_description.h"
#include "command_line.h"
#include "statistics_store.h"

namespace huffman {

// Runs the program `program` with its store's coder `code` on the command line `argv`.
// Returns the exit status: 0, 1 when a file could not be read or written (or the input
// changed, or the system refused what the run needs), 2 for a usage error.
int run_program(int argc, char* argv[], const coder_description& program, text_coder code);

// Steps 4 to 8 alone, on the streams given: the dialogue as `settings` say, the answers that
// they do not give read from `answers`, everything printed on `console`. Returns the exit
// status, 0 or 1. For the fuzz target, which runs whole dialogues in memory.
int run_dialogue(const run_settings& settings, const coder_description& program, text_coder code,
                 std::FILE* answers, std::FILE* console);

}  // namespace huffman
