// SPDX-License-Identifier: MIT
// tree_helpers.h -- building Huffman trees from literal leaves and reading all their codes.
#pragma once

#include <map>
#include <memory>
#include <random>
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

// A tree whose space is the deepest leaf, 26 characters down: weights that grow as the
// Fibonacci numbers, in the alphabet's order, make every merge take the newest parent and the
// next leaf.
inline huffman_tree tree_with_a_long_space() {
    std::vector<std::pair<char, double>> leaves;
    double previous = 1;
    double weight = 1;
    for (const char symbol : alphabet()) {
        leaves.emplace_back(symbol, weight);
        const double next = previous + weight;
        previous = weight;
        weight = next;
    }
    return tree_of(leaves);
}

// The trees that try a decoder: none (nothing ever decodes), one leaf (no code ever completes),
// eight leaves of one weight (every code 3 characters long, so that a decoding begun between
// two codes never falls into step), and `random_trees` of the whole alphabet's random weights.
inline std::vector<huffman_tree> decoding_trees(std::mt19937& random, int random_trees) {
    std::vector<huffman_tree> trees;
    trees.emplace_back(nullptr);
    trees.push_back(tree_of({{'K', 1.0}}));
    trees.push_back(
        tree_of({{'A', 1}, {'B', 1}, {'C', 1}, {'D', 1}, {'E', 1}, {'F', 1}, {'G', 1}, {'H', 1}}));
    for (int k = 0; k < random_trees; ++k) {
        std::vector<std::pair<char, double>> leaves;
        for (const char letter : alphabet()) {
            leaves.emplace_back(letter, static_cast<double>(random() % 1000));
        }
        trees.push_back(tree_of(leaves));
    }
    return trees;
}

// The leaves of the worked example: space 0.25, A 0.125, E 0.25, N 0.125, T 0.25.
inline std::vector<std::pair<char, double>> worked_example_leaves() {
    return {{' ', 0.25}, {'A', 0.125}, {'E', 0.25}, {'N', 0.125}, {'T', 0.25}};
}

}  // namespace huffman
