// SPDX-License-Identifier: MIT
// kraft_sum.h -- how much of the room for codes a code table takes: its Kraft sum, exactly, and
// the codes that could still be added to it.
//
// A code of length l takes 2^-l of the room, and the codes of a prefix code take at most all of
// it: sum 2^-l <= 1 (Kraft's inequality). The sum is 1 exactly when no code can be added without
// beginning or being begun by another, the code is complete, as every Huffman code is; above 1
// no prefix code has those lengths at all. A table read back may hold codes of up to 127 bits,
// so the sum is kept as an exact binary fraction and told in lowest terms, never as a double.
#pragma once

#include <string>
#include <vector>

#include "code_table_reader.h"

namespace huffman {

struct kraft_sum {
    std::string numerator = "0";  // decimal, in lowest terms over denominator
    std::string denominator = "1";
    int compared_to_one = -1;  // -1, 0 or 1 as the sum is below, equal to or above 1

    // "1", "0", or "7/8".
    std::string text() const;
    double value() const;
};

kraft_sum kraft_sum_of(const std::vector<code_table_entry>& entries);

// The codes that a prefix code leaves room for: every branch of its code tree that leads to no
// code, each as the shortest code that could take it, the shortest (the most room) first, and of
// one length in the order of the tree ('0' first). Empty for a complete code. `entries` must be a
// prefix code (read_code_table took it).
std::vector<std::string> codes_to_add(const std::vector<code_table_entry>& entries);

}  // namespace huffman
