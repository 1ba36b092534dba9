// SPDX-License-Identifier: MIT
// letter_view.h -- treecoder's letter search tree shown to a reader: as text in the terminal,
// as a Graphviz graph, or as JSON; and the rows of its statistics table for the JSON view.
//
// The tree is never rebalanced, so its shape is the order in which the letters first appear;
// the drawings show each node's left child (smaller character code) and right child (greater)
// as the tree holds them, marked L and R, and a missing child not at all.
#pragma once

#include <cstdio>
#include <vector>

#include "letter_tree.h"
#include "view_json.h"
#include "view_text.h"

namespace huffman {

// Draws the tree below `root` one node a line, each child behind a box-drawing branch marked
// L or R: the node's symbol, its count and its rank; every line at most `width` columns, a
// subtree too deep for them drawn again below (print_drawing). A root of nullptr prints one
// line that says there is no tree.
void print_letters_text(std::FILE* out, const letter_node* root, int width);

// Writes the tree as a Graphviz digraph laid out top-down, the left child on the left: one box
// per node labelled with symbol, count and rank, edges labelled L and R. A root of nullptr gives
// a graph with no node.
void print_letters_dot(std::FILE* out, const letter_node* root);

// The one of the two that `format` names, for a ranked tree. Only this store has a search tree
// to draw, so only it answers the driver's letter_view_store requirement.
void print_letter_view(const letter_root& root, view_format format, std::FILE* out,
                       int width = default_view_width);

#ifdef HUFFMAN_JSON_VIEW
// {"symbol", "count", "rank", "left", "right"} from the root down, null for no node.
nlohmann::ordered_json letters_json(const letter_root& root);
#endif

// The rows of the statistics table, in the order print_letters prints them.
std::vector<table_row> letter_rows(const letter_root& root);

}  // namespace huffman
