// tree_view.h -- the Huffman tree drawn for a reader: as text in the terminal, or as a
// Graphviz graph.
//
// Both drawings walk the tree from the root, the '0' child before the '1' child, and read each
// leaf's code off the path that leads to it, which is the path find_code finds.
#pragma once

#include <cstdio>

#include "huffman_tree.h"
#include "input_text.h"
#include "view_text.h"

namespace huffman {

// Draws the tree below `root` one node a line, each child below its parent behind a
// box-drawing branch marked with its code character: an inner node with its weight, a leaf
// with its symbol, its count in `counts`, its frequency and its code. A root of nullptr, the
// tree of a text with no symbol, prints one line that says so.
void print_tree_text(std::FILE* out, const huffman_node* root, const symbol_counts& counts);

// Writes the tree as a Graphviz digraph laid out top-down, the '0' child on the left: leaves as
// boxes labelled with symbol, count and code, inner nodes labelled with their weight, edges
// labelled with their code character. A root of nullptr gives a graph with no node.
void print_tree_dot(std::FILE* out, const huffman_node* root, const symbol_counts& counts);

// The one of the two that `format` names.
void print_tree(std::FILE* out, view_format format, const huffman_node* root,
                const symbol_counts& counts);

}  // namespace huffman
