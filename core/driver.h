// driver.h -- the console dialogue of both programs and the statistics table's layout.
#pragma once

#include <cstdint>
#include <cstdio>

// Prints the header line of the statistics table: the six column titles, each left-aligned
// and filled to its column's width but the last.
void print_table_header(std::FILE* out);

// Prints one row of the statistics table in the columns of the header. A frequency that is not
// a number prints as "nan", whatever its sign bit.
void print_table_row(std::FILE* out, char letter, std::int32_t ascii, std::int64_t occurrence,
                     double frequency, std::int32_t order, const char* huffman);
