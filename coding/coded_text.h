// SPDX-License-Identifier: MIT
// coded_text.h -- a text once a statistics store has coded it: all that the rest of a run needs.
//
// The stores differ up to the codes and no further. Once a store has ranked the counts, built
// the tree and assigned the codes (statistics_store.h), what a run goes on with is this one
// plain value: the counts, the tree, the codes and the store's own table, as text and as
// records, and, for a store that is a search tree, the shape of that tree. Nothing after it
// needs to know which store made it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "code_table.h"
#include "huffman_tree.h"
#include "input_text.h"
#include "statistics_table.h"

namespace huffman {

// One node of a search tree of letters as a reader sees it; left and right are indices into
// the shape's nodes, -1 for no child.
struct letter_shape_node {
    char symbol = 0;
    std::int64_t count = 0;
    std::int32_t order = 0;  // the rank by descending frequency
    int left = -1;
    int right = -1;
};

// The whole search tree, nodes[0] its root; no node at all for a text with no symbol.
struct letter_shape {
    std::vector<letter_shape_node> nodes;
};

struct coded_text {
    symbol_counts counts;
    huffman_tree tree;  // none for a text with no symbol, where the store has no leaf
    code_table codes;
    // The rows of the statistics table as the store prints them (print_letters): with the
    // header line for a store that prints it (coder_description.h says which).
    std::string table;
    std::vector<table_row> rows;          // the same rows as records, in the same order
    std::optional<letter_shape> letters;  // for a store that is a search tree of letters
};

}  // namespace huffman
