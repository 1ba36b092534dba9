// SPDX-License-Identifier: MIT
// fast_paths_test.cpp -- fast forms of the coding library against their slow, obviously right
// forms: the decoder's two halves against the literal decoder.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "code_decoder.h"
#include "memory_streams.h"
#include "reference_coder.h"
#include "tree_helpers.h"

namespace huffman {
namespace {

std::span<const unsigned char> bytes_of(const std::string& text, std::size_t from = 0,
                                        std::size_t size = std::string::npos) {
    const std::string_view view = std::string_view(text).substr(from, size);
    return {reinterpret_cast<const unsigned char*>(view.data()), view.size()};
}

// Text of every kind of byte after `start`.
std::string text_after(const std::string& start, std::size_t size, std::mt19937& random) {
    std::string text = start;
    while (text.size() < size) {
        text += random() % 5 == 0 ? static_cast<char>(random() % 256)
                                  : "etaoin shrdlu,."[random() % 15];
    }
    return text;
}

std::string random_bits(std::mt19937& random, std::size_t size, const std::string& kind) {
    std::string bits(size, '0');
    for (char& c : bits) {
        c = kind[random() % kind.size()];
    }
    return bits;
}

// decode_block in one call, so that a long block goes through both halves and their join.
std::string decoded_by_block(const std::string& bits, const huffman_node* root) {
    const decoder machine = make_decoder(root);
    std::string symbols(decoded_bound(bits.size()), '\0');
    const decoded_block decoded = decode_block(bytes_of(bits), machine, 0, symbols.data());
    symbols.resize(static_cast<std::size_t>(decoded.end - symbols.data()));
    return symbols;
}

TEST(decode_block, two_halves_decode_as_the_literal_decoder) {
    std::mt19937 random(8);
    // Trees whose halves never fall into step, and the longest codes.
    std::vector<huffman_tree> trees = decoding_trees(random, 3);
    trees.push_back(tree_with_a_long_space());
    // Around the least block that is cut in two (two halves of 512 steps of 8 characters).
    const std::size_t sizes[] = {8191, 8192, 8193, 8199, 8200, 16384 + 5, 100003};
    for (const huffman_tree& root : trees) {
        std::map<char, std::string> store;
        const symbol_codes codes = codes_from(root.get(), store);
        for (const std::size_t size : sizes) {
            // Random bits, and the encoding of a text, whose halves may begin inside a code
            // of any length.
            const std::string text = text_after("", size / 3, random);
            for (const std::string& bits :
                 {random_bits(random, size, "01"), random_bits(random, size, "0001"),
                  encode_one_by_one(text, codes).substr(0, size)}) {
                EXPECT_TRUE(decoded_by_block(bits, root.get()) ==
                            decode_one_by_one(bits, root.get()))
                    << size << " bits, tree of " << store.size();
            }
        }
    }
}

}  // namespace
}  // namespace huffman
