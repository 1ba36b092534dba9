// SPDX-License-Identifier: MIT
// check_table.h -- checking a code table against a text instead of a run (--check-table), a
// small program of its own.
#pragma once

#include <cstdio>

#include "coder_description.h"
#include "command_line.h"
#include "statistics_store.h"

namespace huffman {

// The exit status of a table that was read but is no Huffman code for the text (the verdicts
// optimal, longer, not-prefix and missing), so that an autograder can branch on it without
// reading the verdict: not 1, which stays for a file that could not be read, nor 2, a usage
// error.
inline constexpr int not_a_huffman_code = 3;

// Reads the table named by settings.check_table (any form --decode-with reads) and the text of
// settings.files.input, codes the text as the program does, and prints on `console` what the
// check finds (table_check.h), or its JSON document with --json. Returns the exit status: 0 for
// the verdicts same and huffman, not_a_huffman_code for the others, 1 when the table or the
// text could not be read (one line on standard error, nothing on `console`).
int run_check_table(const run_settings& settings, const coder_description& program, text_coder code,
                    std::FILE* console);

}  // namespace huffman
