// SPDX-License-Identifier: MIT
// statistics_table.cpp -- the header line and the rows of the statistics table.
#include "statistics_table.h"

#include <cinttypes>
#include <cmath>

namespace huffman {

void print_table_header(std::FILE* out) {
    std::fprintf(out, "%-7s%-7s%-10s%-10s%-7s%s\n", "Letter", "ASCII", "Occurence", "Frequency",
                 "Order", "Huffman");
}

void print_table_row(std::FILE* out, char letter, std::int32_t ascii, std::int64_t occurrence,
                     double frequency, std::int32_t order, const char* huffman) {
    // 0.0 / 0.0 has its sign bit set on common hardware, which printf shows as "-nan".
    const double shown = std::isnan(frequency) ? std::fabs(frequency) : frequency;
    std::fprintf(out, "%-7c%-7" PRId32 "%-10" PRId64 "%-10.4f%-7" PRId32 "%s\n", letter, ascii,
                 occurrence, shown, order, huffman);
}

}  // namespace huffman
