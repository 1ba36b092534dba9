// letter_view.h -- treecoder's letter search tree drawn for a reader: as text in the terminal,
// or as a Graphviz graph.
//
// The tree is never rebalanced, so its shape is the order in which the letters first appear;
// the drawings show each node's left child (smaller character code) and right child (greater)
// as the tree holds them, marked L and R, and a missing child not at all.
#pragma once

#include <cstdio>

#include "letter_tree.h"
#include "view_text.h"

namespace huffman {

// Draws the tree below `root` one node a line, each child behind a box-drawing branch marked
// L or R: the node's symbol, its count and its rank. A root of nullptr prints one line that
// says there is no tree.
void print_letters_text(std::FILE* out, const letter_node* root);

// Writes the tree as a Graphviz digraph laid out top-down, the left child on the left: one box
// per node labelled with symbol, count and rank, edges labelled L and R. A root of nullptr gives
// a graph with no node.
void print_letters_dot(std::FILE* out, const letter_node* root);

// The one of the two that `format` names, for a ranked tree. Only this store has a search tree
// to draw, so only it answers the driver's letter_view_store requirement.
void print_letter_view(const letter_root& root, view_format format, std::FILE* out);

}  // namespace huffman
