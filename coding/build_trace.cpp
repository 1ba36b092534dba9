// build_trace.cpp -- printing the leaves and the merges of a build.
#include "build_trace.h"

#include <cassert>

#include "view_text.h"

namespace huffman {

// A leaf prints as its symbol; an inner node has none, so it goes by the number of the merge that
// made it, found by a linear search of parents_. The match is by address, so a parent must not
// move while later merges can still name it.
void build_trace::print_name(const huffman_node* node) const {
    if (node->letter != 0) {
        std::fputs(symbol_name(node->letter).c_str(), out_);
    } else {
        int number = 0;
        while (number < num_parents_ && parents_[number] != node) {
            ++number;
        }
        assert(number < num_parents_);  // every inner node is the parent of an earlier merge
        std::fprintf(out_, "#%d", number + 1);
    }
}

void build_trace::print_entry(const huffman_node* node) const {
    print_name(node);
    std::fputc(' ', out_);
    print_weight(out_, node->weight);
}

void build_trace::started(const huffman_node* const* nodes, int num_nodes) {
    std::fputs("Leaves:", out_);
    if (num_nodes == 0) {
        std::fputs(" none", out_);
    }
    for (int i = 0; i < num_nodes; ++i) {
        std::fputs(i == 0 ? " " : ", ", out_);
        print_entry(nodes[i]);
    }
    std::fputc('\n', out_);
}

// Steps must arrive in order from 1 without gaps, each with its parent's children already linked,
// since the 0 and 1 branches are read from the parent.
void build_trace::merged(const merge_step& step) {
    assert(step.number == num_parents_ + 1 && step.num_nodes >= 2);
    std::fprintf(out_, "Merge %d:", step.number);
    for (int i = 0; i < step.num_nodes; ++i) {
        std::fputs(i == 0 ? " " : ", ", out_);
        print_entry(step.nodes[i]);
    }
    std::fputs(" -> 0: ", out_);
    print_name(step.parent->left);
    std::fputs(", 1: ", out_);
    print_name(step.parent->right);
    // Step 3 is stored at index 2, which print_name later turns back into #3.
    parents_[num_parents_++] = step.parent;
    std::fprintf(out_, ", parent #%d ", step.number);
    print_weight(out_, step.parent->weight);
    std::fputc('\n', out_);
}

}  // namespace huffman
