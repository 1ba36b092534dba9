// SPDX-License-Identifier: MIT
// huffman_tree.cpp -- building and releasing the Huffman tree.
#include "huffman_tree.h"

#include <cassert>
#include <utility>

namespace huffman {

// Builds the tree in the caller's array: each round sorts the live entries and joins the last two.
// The remaining root leaves in an owning pointer, whose deleter frees the nodes recursively.
huffman_node* new_huffman_node(char letter, double weight) {
    return new huffman_node{letter, weight, nullptr, nullptr};
}

void sort_nodes(huffman_nodes& nodes, int num_nodes) {
    assert(num_nodes <= alphabet_size);
    for (int i = 0; i < num_nodes - 1; ++i) {
        for (int j = i + 1; j < num_nodes; ++j) {
            // Equal weights can still change order through a third entry: X2, Y2, Z3 becomes Z3,
            // Y2, X2.
            if (nodes[j]->weight > nodes[i]->weight) {
                std::swap(nodes[i], nodes[j]);
            }
        }
    }
}

huffman_tree merge_nodes(huffman_nodes& nodes, int num_nodes, merge_observer* observer) {
    assert(num_nodes >= 0 && num_nodes <= alphabet_size);
    if (observer != nullptr) {
        observer->started(nodes, num_nodes);
    }
    if (num_nodes == 0) {
        return nullptr;
    }
    for (int number = 1; num_nodes > 1; ++number) {
        sort_nodes(nodes, num_nodes);
        const int sorted = num_nodes;
        // The sort leaves the lightest entry last: it goes on the '0' side.
        huffman_node* const first = nodes[--num_nodes];
        huffman_node* const second = nodes[--num_nodes];
        // Letter 0 marks an inner node, which find_code descends through. Weights A5, B3, C2 give
        // C 00, B 01, A 1.
        huffman_node* const parent = new_huffman_node(0, first->weight + second->weight);
        parent->left = first;
        parent->right = second;
        if (observer != nullptr) {
            // Must precede the store below, which overwrites the second child's slot.
            observer->merged({number, nodes, sorted, parent});
        }
        nodes[num_nodes++] = parent;
    }
    // A single leaf becomes the root itself, so its code is empty.
    return huffman_tree(nodes[0]);
}

void free_huffman_tree(huffman_node* node) {
    if (node == nullptr) {
        return;
    }
    free_huffman_tree(node->left);
    free_huffman_tree(node->right);
    delete node;
}

}  // namespace huffman
