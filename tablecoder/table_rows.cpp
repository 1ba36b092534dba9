// SPDX-License-Identifier: MIT
// table_rows.cpp -- the rows of tablecoder's table, in row order.
#include "table_rows.h"

namespace huffman {

std::vector<table_row> letter_rows(const letter_table& table) {
    std::vector<table_row> rows;
    rows.reserve(alphabet_size);
    for (int row = 0; row < alphabet_size; ++row) {
        rows.push_back({table.letters[row], table.ascii[row], table.occurrence[row],
                        table.frequency[row], table.order[row], table.huffman[row]});
    }
    return rows;
}

}  // namespace huffman
