// letter_tree.h -- treecoder's statistics: a binary search tree with one node per symbol.
//
// The tree is keyed by the symbol's character code and never rebalanced, so its shape follows
// the order in which the symbols first appear in the text. That shape decides the tie-breaks:
// frequencies and Huffman leaves are taken in pre-order, the rank of equal frequencies in
// post-order, and the rows of the statistics table come in order. A symbol that does not occur
// has no node, and so no row, no Huffman leaf and no code. Every operation accepts an empty
// tree, a root of nullptr.
#pragma once

#include <cstdint>
#include <cstdio>

#include "driver.h"
#include "encoded_file.h"
#include "huffman_codes.h"
#include "huffman_tree.h"

struct letter_node {
    char letter = 0;
    std::int32_t ascii = 0;
    std::int64_t occurrence = 0;  // 64 bits: a text may hold 2^31 symbols or more
    double frequency = 0.0;
    std::int32_t order = 0;  // rank by descending frequency, 1 for the most frequent
    char huffman[code_buffer_size] = {};
    bool is_ranked = false;
    letter_node* left = nullptr;   // the symbols with smaller character codes
    letter_node* right = nullptr;  // the symbols with greater character codes
};

// A new node for `letter` on the heap, not yet counted; released by free_letter_tree.
letter_node* new_letter_node(char letter);

// Counts one occurrence of `letter`, hanging a new node for it where the search for it falls
// off the tree. Returns the root, which changes only when the tree was empty.
letter_node* insert_letter(letter_node* root, char letter);

// The node of `letter`, or nullptr when it has none.
const letter_node* find_letter(const letter_node* root, char letter);
letter_node* find_letter(letter_node* root, char letter);

// The sum of all occurrences; 0 for an empty tree.
std::int64_t total_occurrence(const letter_node* root);

// Sets every node's frequency to its occurrence divided by `total`.
void compute_frequencies(letter_node* root, std::int64_t total);

// The unranked node of greatest frequency; of equal ones, the first in post-order (left
// subtree, right subtree, node). nullptr when every node is ranked.
letter_node* find_most_frequent(letter_node* root);

// Gives the nodes the orders 1 to N, most frequent first.
void rank_letters(letter_node* root);

// Appends a Huffman leaf per node, in pre-order, to nodes[num_nodes] onwards.
void collect_leaves(const letter_node* root, huffman_nodes& nodes, int& num_nodes);

// Merges one leaf per node into a Huffman tree, which the caller owns; nullptr for an empty
// tree.
huffman_node* build_huffman_tree(const letter_node* root);

// Stores each node's code, read off the tree that build_huffman_tree made from this tree.
void assign_codes(letter_node* root, const huffman_node* huffman_root);

// Prints one row of the statistics table per node, by ascending character code. The header
// line is the driver's.
void print_letters(const letter_node* root, std::FILE* out = stdout);

// Writes the encoded file with the codes of the tree's nodes; see encoded_file.h. A character
// whose symbol has no node writes nothing and adds nothing to the coded bits.
[[nodiscard]] bool encode_text(const letter_node* root, bool show_rate,
                               std::FILE* console = stdout);

// Releases every node, children before their parent.
void free_letter_tree(letter_node* root);

// Builds the tree from the symbols of "IronHeel.txt", first appearances deciding its shape.
// Returns false, with the failure message printed on `console` and `root` nullptr, when the
// input cannot be read.
[[nodiscard]] bool count_letters(letter_node*& root, std::FILE* console = stdout);

// How treecoder runs: the points where its run differs from tablecoder's. run_coder
// (driver.h) does the rest.
struct treecoder {
    using store = letter_node*;  // the root of the letter search tree

    static void first_stage(letter_node*&, std::FILE*) {}  // the tree starts empty
    static bool counting_stage(letter_node*& letter_root, std::FILE* console) {
        return count_letters(letter_root, console);
    }
    static void frequency_stage(letter_node* letter_root) {
        compute_frequencies(letter_root, total_occurrence(letter_root));
    }
    static void print_table(letter_node* const& letter_root, std::FILE* console) {
        print_table_header(console);
        print_letters(letter_root, console);
    }
    static constexpr bool rate_before_echo = true;
    static void release(letter_node*& letter_root) {
        free_letter_tree(letter_root);
        letter_root = nullptr;
    }
};
