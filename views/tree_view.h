// SPDX-License-Identifier: MIT
// tree_view.h -- the Huffman tree drawn for a reader: as text in the terminal, or as a
// Graphviz graph.
//
// Both drawings walk the tree from the root, the '0' child before the '1' child, and read each
// leaf's code off the path that leads to it, which is the path find_code finds. Every node
// shows its count beside its weight, so that the counts of two children add up to their
// parent's, and an inner node carries the name the trace gives it (#1 for the parent of the
// first merge), so that a tie in the trace can be found in the picture.
#pragma once

#include <cstdio>

#include "build_trace.h"
#include "huffman_tree.h"
#include "view_text.h"

namespace huffman {

// Draws the tree below `root`, whose build `record` holds, after one line that gives the total
// of the counts: an inner node with its name, count and weight, a leaf with its symbol, count,
// weight and code, every line at most `width` columns. A subtree whose leaves all have count 0
// (tablecoder's rows of symbols that do not occur) folds into one line that names its symbols
// and their codes' common prefix. A root of nullptr, the tree of a text with no symbol, prints
// one line that says so.
void print_tree_text(std::FILE* out, const huffman_node* root, const build_record& record,
                     int width);

// Writes the tree as a Graphviz digraph laid out top-down, the '0' child on the left: leaves as
// boxes with symbol, count, weight and code, inner nodes with name, count and weight, edges
// labelled with their code character. A root of nullptr gives a graph with no node.
void print_tree_dot(std::FILE* out, const huffman_node* root, const build_record& record);

// The one of the two that `format` names.
void print_tree(std::FILE* out, view_format format, const huffman_node* root,
                const build_record& record, int width);

}  // namespace huffman
