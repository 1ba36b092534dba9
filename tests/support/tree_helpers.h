// SPDX-License-Identifier: MIT
// tree_helpers.h -- building Huffman trees from literal leaves and reading all their codes.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "huffman_codes.h"
#include "huffman_tree.h"

namespace huffman {

// Merges one leaf per (letter, weight), placed in nodes[0..] in the order given.
inline huffman_tree tree_of(const std::vector<std::pair<char, double>>& leaves) {
    huffman_nodes nodes{};
    int num_nodes = 0;
    for (const auto& [letter, weight] : leaves) {
        nodes[num_nodes++] = new_huffman_node(letter, weight);
    }
    return merge_nodes(nodes, num_nodes);
}

// The code of every leaf, keyed by its letter, read off the tree by walking it.
inline void collect_codes(const huffman_node* node, const std::string& path,
                          std::map<char, std::string>& codes) {
    if (node == nullptr) {
        return;
    }
    if (node->letter != 0) {
        codes[node->letter] = path;
        return;
    }
    collect_codes(node->left, path + '0', codes);
    collect_codes(node->right, path + '1', codes);
}

inline std::map<char, std::string> codes_of(const huffman_node* root) {
    std::map<char, std::string> codes;
    collect_codes(root, "", codes);
    return codes;
}

// The codes of a tree's leaves, in the form the encoder takes them; the strings live in `store`.
inline symbol_codes codes_from(const huffman_node* root, std::map<char, std::string>& store) {
    store = codes_of(root);
    symbol_codes codes;
    for (const auto& [letter, code] : store) {
        codes.code[alphabet_position(letter)] = code.c_str();
    }
    return codes;
}

// The 27 symbols in character-code order: the space, then 'A' to 'Z'.
inline std::string alphabet() { return " ABCDEFGHIJKLMNOPQRSTUVWXYZ"; }

// The leaves of the worked example: space 0.25, A 0.125, E 0.25, N 0.125, T 0.25.
inline std::vector<std::pair<char, double>> worked_example_leaves() {
    return {{' ', 0.25}, {'A', 0.125}, {'E', 0.25}, {'N', 0.125}, {'T', 0.25}};
}

}  // namespace huffman
