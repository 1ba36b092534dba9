// SPDX-License-Identifier: MIT
// table_check_text.cpp -- wrapping a check's findings, word by word, to the console's width.
#include "table_check_text.h"

#include <algorithm>
#include <string>

#include "view_text.h"

namespace huffman {

void print_table_check(std::FILE* out, const table_check& check, int width) {
    for (const std::string& line : check.lines) {
        const std::size_t first = line.find(' ');
        wrapped_lines wrapped(out, width, line.substr(0, first), "    ");
        for (std::size_t start = first; start != std::string::npos && start < line.size();) {
            const std::size_t end = std::min(line.find(' ', start + 1), line.size());
            if (end > start + 1) {
                wrapped.add(line.substr(start + 1, end - start - 1));
            }
            start = end;
        }
    }
}

}  // namespace huffman
