// build_trace.h -- the build of the Huffman tree told merge by merge, as it happens.
//
// The exchange sort decides every tie, so a reader who wants to know why a code is what it is
// must see the live entries in the order each sort left them. The trace prints one line for
// the leaves as the store placed them, then one line per merge:
//
//     Leaves: space 0.250000, A 0.125000, E 0.250000, N 0.125000, T 0.250000
//     Merge 1: space 0.250000, E 0.250000, T 0.250000, N 0.125000, A 0.125000 -> 0: A, ...
//     ...
//     Merge 4: #2 0.500000, #3 0.500000 -> 0: #3, 1: #2, parent #4 1.000000
//
// A leaf is named by its symbol, an inner node by the number of the merge that made it.
#pragma once

#include <cstdio>

#include "alphabet.h"
#include "huffman_tree.h"

namespace huffman {

// A merge_observer that prints the trace on `out` while the tree is built. One object traces
// one build.
class build_trace final : public merge_observer {
  public:
    explicit build_trace(std::FILE* out) : out_(out) {}

    void started(const huffman_node* const* nodes, int num_nodes) override;
    void merged(const merge_step& step) override;

  private:
    void print_name(const huffman_node* node) const;
    void print_entry(const huffman_node* node) const;  // the name and the weight

    std::FILE* out_;
    // The parent made by merge k + 1 at position k: 27 leaves make at most 26 merges.
    const huffman_node* parents_[alphabet_size - 1] = {};
    int num_parents_ = 0;
};

}  // namespace huffman
