// SPDX-License-Identifier: MIT
// huffman_tree.h -- the Huffman tree over the 27-symbol alphabet.
//
// The tree is not built with a priority queue. The live subtrees stand in a fixed array that
// is sorted again, heaviest first, with a plain exchange sort before every merge, and the last
// two entries are joined. Ties between equal weights are settled by the exact steps of that
// sort and of the merge, so the codes of a text are the same on every run and every machine;
// a stable sort or a heap would give other codes.
#pragma once

#include <memory>

#include "alphabet.h"

namespace huffman {

// One node of the Huffman tree. A leaf has a non-zero `letter` and no children; an inner node
// has `letter` 0 and always both children, and weighs the sum of their weights.
struct huffman_node {
    char letter = 0;
    double weight = 0.0;
    huffman_node* left = nullptr;   // the branch of the code character '0'
    huffman_node* right = nullptr;  // the branch of the code character '1'
};

// Releases `node` and everything below it, children first; accepts nullptr.
void free_huffman_tree(huffman_node* node);

struct huffman_tree_release {
    void operator()(huffman_node* root) const { free_huffman_tree(root); }
};
// A whole tree, owned through its root and released by free_huffman_tree.
using huffman_tree = std::unique_ptr<huffman_node, huffman_tree_release>;

// The build's scratch array: one slot per symbol is enough, since every merge frees one.
using huffman_nodes = huffman_node* [alphabet_size];

// A new node on the heap with that letter and weight and no children; owned by the caller
// until it is linked into a tree.
huffman_node* new_huffman_node(char letter, double weight);

// Sorts nodes[0] to nodes[num_nodes - 1] into non-increasing weight by exchanges: entry j is
// swapped with entry i only when its weight is strictly greater, so equal weights and weights
// that are not a number never move against each other. Not stable, on purpose.
void sort_nodes(huffman_nodes& nodes, int num_nodes);

// What the build shows of each merge: the live entries as the sort left them, before the last
// two are joined. nodes[num_nodes - 1] becomes the '0' child, nodes[num_nodes - 2] the '1'
// child, and `parent` stands in the second one's slot afterwards.
struct merge_step {
    int number;  // 1 for the first merge
    const huffman_node* const* nodes;
    int num_nodes;
    const huffman_node* parent;
};

// Told of the leaves as the build takes them and of every merge as it happens; the build's
// result does not depend on it.
class merge_observer {
  public:
    // The leaves nodes[0] to nodes[num_nodes - 1] in the order the store placed them, before
    // the first sort; also for fewer than two leaves, which make no merge.
    virtual void started(const huffman_node* const* nodes, int num_nodes) {
        static_cast<void>(nodes);
        static_cast<void>(num_nodes);
    }
    virtual void merged(const merge_step& step) = 0;

  protected:
    ~merge_observer() = default;
};

// Merges the num_nodes leaves in nodes[0..] into one tree and returns it, taking ownership of
// the leaves. Before each merge the live part is sorted again; the last entry becomes the
// `left` child, the one before it the `right`, and their parent takes the second one's slot.
// With num_nodes 0 there is no tree: the result is empty. `observer`, when given, sees each
// merge.
huffman_tree merge_nodes(huffman_nodes& nodes, int num_nodes, merge_observer* observer = nullptr);

}  // namespace huffman
