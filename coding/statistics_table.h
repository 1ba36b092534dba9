// SPDX-License-Identifier: MIT
// statistics_table.h -- the statistics table that both programs print: its layout, and its rows
// as records.
//
// Six columns, each left-aligned and filled with blanks to its width but the last: the
// symbol, its character code, its occurrence, its frequency to four places, its order and its
// Huffman code.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace huffman {

// One row of the table as a store holds it, for the readers that want records, not text.
struct table_row {
    char symbol = 0;
    std::int32_t ascii = 0;
    std::int64_t count = 0;
    double frequency = 0.0;
    std::int32_t order = 0;
    std::string code;
};

// Prints the header line: the six column titles.
void print_table_header(std::FILE* out);

// Prints one row in the columns of the header. A frequency that is not a number prints as
// "nan", whatever its sign bit.
void print_table_row(std::FILE* out, char letter, std::int32_t ascii, std::int64_t occurrence,
                     double frequency, std::int32_t order, const char* huffman);

}  // namespace huffman
