// SPDX-License-Identifier: MIT
// letter_tree_view.h -- treecoder's letter search tree shown to a reader: as text in the
// terminal, as a Graphviz graph, or as JSON.
//
// The tree is never rebalanced, so its shape is the order in which the letters first appear;
// the drawings show each node's left child (smaller character code) and right child (greater)
// as the tree holds them, marked L and R, and a missing child not at all. They draw the shape
// that the store hands out (coded_text.h), not the store itself.
#pragma once

#include <cstdio>

#include "coded_text.h"
#include "view_json.h"
#include "view_text.h"

namespace huffman {

// Draws the tree one node a line, each child behind a box-drawing branch marked L or R: the
// node's symbol, its count and its rank; every line at most `width` columns, a subtree too deep
// for them drawn again below (print_drawing). A tree of no node prints one line that says so.
void print_letters_text(std::FILE* out, const letter_shape& tree, int width);

// Writes the tree as a Graphviz digraph laid out top-down, the left child on the left: one box
// per node labelled with symbol, count and rank, edges labelled L and R. A tree of no node
// gives a graph with no node.
void print_letters_dot(std::FILE* out, const letter_shape& tree);

// The one of the two that `format` names.
void print_letter_view(std::FILE* out, view_format format, const letter_shape& tree,
                       int width = default_view_width);

#ifdef HUFFMAN_JSON_VIEW
// {"symbol", "count", "rank", "left", "right"} from the root down, null for no node.
nlohmann::ordered_json letters_json(const letter_shape& tree);
#endif

}  // namespace huffman
