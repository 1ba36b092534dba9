// SPDX-License-Identifier: MIT
// encoded_text.h -- the run's encoded text: written to the encoded file, echoed, and decoded.
//
// Option 1 writes it; option 2 writes it, echoes it and decodes it. For a regular file, the
// echo and the decoding read back what this run wrote, through its own descriptor
// (encoded_output.h); a stream cannot be read back, so they encode the input again, held to its
// counts, and echo or decode that as it comes.
#pragma once

#include <cstdio>

#include "block_stream.h"
#include "coded_text.h"
#include "run_context.h"
#include "run_input.h"
#include "standard_streams.h"

namespace huffman {

// Writes the encoded file of `input` with the codes of `coded`, sized at once and put in place
// only whole, and then, with `show_rate`, prints the compression rate of a file so written and
// closed. With `contents`, a regular file is also handed back there, open for reading from its
// start; a stream leaves it empty. False after the failure message when the input could not be
// read, or changed, or the encoded file could not be written or put in place.
[[nodiscard]] bool write_encoded(const run_input& input, const coded_text& coded, bool show_rate,
                                 const run_context& run, unique_file* contents = nullptr);

// What option 2 shows of the encoded text.
enum class shown_as { encoded, decoded };

// Prints the run's encoded text on the console as it is (the echo) or decoded, then a line end:
// read back from `contents`, or, when that is nullptr (a stream), encoded again from the input.
// False after the failure message when the encoded file could not be read back or the input
// could not be encoded again; or when the console failed to take the text, whose reason is then
// in `console_failure`: the first failed write's errno, before later writes lose it.
[[nodiscard]] bool show_encoded(shown_as what, const run_input& input, const coded_text& coded,
                                std::FILE* contents, const run_context& run,
                                stream_failure& console_failure);

}  // namespace huffman
