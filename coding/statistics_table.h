// SPDX-License-Identifier: MIT
// statistics_table.h -- the layout of the statistics table that both programs print.
//
// Six columns, each left-aligned and filled with blanks to its width but the last: the
// symbol, its character code, its occurrence, its frequency to four places, its order and its
// Huffman code.
#pragma once

#include <cstdint>
#include <cstdio>

namespace huffman {

// Prints the header line: the six column titles.
void print_table_header(std::FILE* out);

// Prints one row in the columns of the header. A frequency that is not a number prints as
// "nan", whatever its sign bit.
void print_table_row(std::FILE* out, char letter, std::int32_t ascii, std::int64_t occurrence,
                     double frequency, std::int32_t order, const char* huffman);

}  // namespace huffman
