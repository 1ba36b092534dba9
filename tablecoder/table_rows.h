// SPDX-License-Identifier: MIT
// table_rows.h -- tablecoder's 27 rows as the JSON view reads them.
#pragma once

#include <vector>

#include "letter_table.h"
#include "view_json.h"

namespace huffman {

// The rows of the statistics table, in the order print_letters prints them.
std::vector<table_row> letter_rows(const letter_table& table);

}  // namespace huffman
