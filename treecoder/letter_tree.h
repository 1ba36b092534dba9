// SPDX-License-Identifier: MIT
// letter_tree.h -- treecoder's statistics: a binary search tree with one node per letter.
//
// The tree is keyed by the letter's character code and never rebalanced, so its shape follows
// the order in which the letters first appear in the text. That shape decides the tie-breaks:
// frequencies and Huffman leaves are taken in pre-order, the rank of equal frequencies in
// post-order, and the rows of the statistics table come in order. A letter that does not occur
// has no node, and so no row, no Huffman leaf and no code. Every operation accepts an empty
// tree, a root of nullptr.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "coded_text.h"
#include "huffman_codes.h"
#include "huffman_tree.h"
#include "input_text.h"
#include "statistics_table.h"

namespace huffman {

struct letter_node {
    char letter = 0;
    std::int32_t ascii = 0;
    std::int64_t occurrence = 0;  // 64 bits: a text may hold 2^31 letters or more
    double frequency = 0.0;
    std::int32_t order = 0;  // rank by descending frequency, 1 for the most frequent
    char huffman[code_buffer_size] = {};
    bool is_ranked = false;
    letter_node* left = nullptr;   // the letters with smaller character codes
    letter_node* right = nullptr;  // the letters with greater character codes
};

// Releases every node, children before their parent.
void free_letter_tree(letter_node* root);

struct letter_tree_release {
    void operator()(letter_node* root) const { free_letter_tree(root); }
};
// The whole tree, owned through its root and released by free_letter_tree: treecoder's store.
using letter_root = std::unique_ptr<letter_node, letter_tree_release>;

// A new node for `letter` on the heap, not yet counted.
letter_node* new_letter_node(char letter);

// Counts `count` occurrences of `letter`, hanging a new node for it where the search for it
// falls off the tree, or making it the root of an empty tree.
void insert_letter(letter_root& root, char letter, std::int64_t count = 1);

// The node of `letter`, or nullptr when it has none.
const letter_node* find_letter(const letter_node* root, char letter);
letter_node* find_letter(letter_node* root, char letter);

// The sum of all occurrences; 0 for an empty tree.
std::int64_t total_occurrence(const letter_node* root);

// Sets every node's frequency to its occurrence divided by `total`, in pre-order.
void compute_frequencies(letter_node* root, std::int64_t total);

// The unranked node of greatest frequency; of equal ones, the first in post-order (left
// subtree, right subtree, node). nullptr when every node is ranked.
letter_node* find_most_frequent(letter_node* root);

// Appends a Huffman leaf per node, in pre-order, to nodes[num_nodes] onwards.
void collect_leaves(const letter_node* root, huffman_nodes& nodes, int& num_nodes);

// The stages of a run, over the whole tree.

// The tree starts empty.
void init_letters(letter_root& root);

// Builds the tree from the counts of a text: the letters are inserted in the order of their
// first appearance, which gives the tree the shape that counting the text one character at a
// time gives it.
void count_letters(letter_root& root, const symbol_counts& counts);

// Takes the total occurrence, then sets every frequency from it.
void compute_frequencies(letter_root& root);

// Gives the nodes the orders 1 to N, most frequent first.
void rank_letters(letter_root& root);

// Merges one leaf per node into a Huffman tree; an empty tree gives none. `observer`, when
// given, sees the leaves and every merge.
huffman_tree build_huffman_tree(const letter_root& root, merge_observer* observer = nullptr);

// Stores each node's code, read off the tree that build_huffman_tree made from this tree.
void assign_codes(letter_root& root, const huffman_node* huffman_root);

// Prints one row of the statistics table per node, by ascending character code. The header
// line is the driver's.
void print_letters(const letter_root& root, std::FILE* out);

// The code of every letter that has a node, for the encoder.
symbol_codes letter_codes(const letter_root& root);

// The rows of the statistics table as records, in the order print_letters prints them.
std::vector<table_row> letter_rows(const letter_root& root);

// The tree as a reader is shown it (--letters): each node's symbol, count and rank, and its
// children as the tree holds them.
letter_shape letter_shape_of(const letter_root& root);

}  // namespace huffman
