// SPDX-License-Identifier: MIT
// decode_with.h -- decoding with a code table instead of a run (--decode-with), a small program
// of its own.
#pragma once

#include <cstdio>

#include "command_line.h"

namespace huffman {

// Reads the table named by settings.decode_with (the statistics table that `PROG -qa1` prints,
// the whole dialogue of answer 1, the JSON document of --json, or lines "SYMBOL CODE") and the
// bits of settings.files.input (standard input for '-'), and prints the decoded text and a line
// end on `console`. A table or bits that cannot be read or make no sense get one line on
// standard error, naming the file and the place, and nothing on `console`. Returns the exit
// status: 0, or 1 after such a failure.
int run_decode_with(const char* program_name, const run_settings& settings, std::FILE* console);

}  // namespace huffman
