// SPDX-License-Identifier: MIT
// worksheet.h -- a worksheet or its answer key instead of a run (--worksheet), a small program
// of its own.
#pragma once

#include <cstdio>

#include "coder_description.h"
#include "command_line.h"
#include "statistics_store.h"

namespace huffman {

// Reads the text of settings.files.input, takes the passage that the seed settings.worksheet
// picks (of settings.length characters at most), codes it as the program does, and prints on
// `console` the worksheet, or with settings.answers its answer key (exercise_sheet.h); with
// --json, either as a document. Returns the exit status: 0, or 1 when the text could not be
// read or holds no letter to make a passage of (one line on standard error).
int run_worksheet(const run_settings& settings, const coder_description& program, text_coder code,
                  std::FILE* console);

}  // namespace huffman
