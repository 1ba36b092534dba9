// SPDX-License-Identifier: MIT
// encode_with.h -- encoding a text with a given code table instead of a run (--encode-with), a
// small program of its own.
#pragma once

#include <cstdio>

#include "coder_description.h"
#include "command_line.h"

namespace huffman {

// Reads the table named by settings.encode_with (any form --decode-with reads, a prefix code of
// codes of at most 26 bits) and encodes the text of settings.files.input with it, as -c encodes a
// run's: the code characters alone on `console`, which --decode-with of the same table reads
// back; with --json, a document that holds them. A character whose symbol has no code is refused
// with its line and column, before anything is printed. Returns the exit status: 0, or 1 when the
// table or the text could not be read or used (one line on standard error).
int run_encode_with(const run_settings& settings, const coder_description& program,
                    std::FILE* console);

}  // namespace huffman
