// SPDX-License-Identifier: MIT
// views_run.h -- a run that prints the learner's views instead of the dialogue.
#pragma once

#include <cstdio>

#include "coder_description.h"
#include "command_line.h"
#include "statistics_store.h"

namespace huffman {

// Counts the input and codes it as the dialogue does, then prints on `console` the views that
// `settings` ask for: the trace, the tree, the letters and the summary, those asked for in that
// order with an empty line between two, or all of them as one JSON document. The summary's
// accounting encodes the input a second time, into nothing. Prints no progress line, asks
// nothing, writes no file. Returns the exit status: 0, or 1 when the input could not be read
// ("Failed to NAME").
int run_views(const run_settings& settings, const coder_description& program, text_coder code,
              std::FILE* console);

}  // namespace huffman
