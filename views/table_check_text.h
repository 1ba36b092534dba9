// SPDX-License-Identifier: MIT
// table_check_text.h -- a table's check as a console shows it: its findings wrapped to the width.
#pragma once

#include <cstdio>

#include "table_check.h"

namespace huffman {

// Prints the lines of the check, each wrapped to `width` columns onto lines indented by four
// blanks; the verdict word stands alone on the last line.
void print_table_check(std::FILE* out, const table_check& check, int width);

}  // namespace huffman
