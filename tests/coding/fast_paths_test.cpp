// SPDX-License-Identifier: MIT
// fast_paths_test.cpp -- fast forms of the coding library against their slow, obviously right
// forms: counting by byte pairs against counting one character at a time, and the decoder's two
// halves against the literal decoder.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "code_decoder.h"
#include "memory_streams.h"
#include "reference_coder.h"
#include "test_texts.h"
#include "tree_helpers.h"

namespace huffman {
namespace {

std::span<const unsigned char> bytes_of(const std::string& text, std::size_t from = 0,
                                        std::size_t size = std::string::npos) {
    const std::string_view view = std::string_view(text).substr(from, size);
    return {reinterpret_cast<const unsigned char*>(view.data()), view.size()};
}

std::array<std::uint64_t, 256> histogram_of(const std::string& text) {
    std::array<std::uint64_t, 256> histogram{};
    for (const char c : text) {
        ++histogram[static_cast<unsigned char>(c)];
    }
    return histogram;
}

// Text of every byte value, after a first stretch that shows every symbol (from which on the
// pair tally counts), or that lacks some letter (so that count_block counts throughout).
std::string text_after(const std::string& start, std::size_t size, std::mt19937& random) {
    std::string text = start;
    while (text.size() < size) {
        text += random() % 5 == 0 ? static_cast<char>(random() % 256)
                                  : "etaoin shrdlu,."[random() % 15];
    }
    return text;
}

TEST(pair_counter, counts_as_one_character_at_a_time_in_blocks_of_any_size) {
    std::mt19937 random(31);
    const std::string every_symbol = "The quick brown fox jumps over the lazy dog";
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"every symbol at once", text_after(every_symbol, 300000, random)},
        {"no letter Z", text_after("The quick brown fox jumps over the lay dog", 300000, random)},
        {"every symbol, then one byte", every_symbol + "q"},
        {"nothing", ""},
    };
    for (const auto& c : cases) {
        const symbol_counts slow = count_one_by_one(c.text);
        for (std::size_t round = 0; round < 4; ++round) {
            symbol_counter counter;
            pair_counter pairs;
            // Blocks of odd and even sizes, some below a step of sixteen bytes, settled now
            // and then as a range's end settles them.
            for (std::size_t at = 0; at < c.text.size();) {
                const std::size_t size = round == 0 ? 1 : 1 + random() % (round * 40000);
                pairs.count(counter, bytes_of(c.text, at, size));
                at += size;
                if (random() % 3 == 0) {
                    pairs.settle(counter);
                }
            }
            pairs.settle(counter);
            const symbol_counts fast = counts_of(counter);
            EXPECT_TRUE(counter.histogram == histogram_of(c.text)) << c.name << round;
            EXPECT_EQ(
                std::vector<std::int64_t>(std::begin(fast.occurrence), std::end(fast.occurrence)),
                std::vector<std::int64_t>(std::begin(slow.occurrence), std::end(slow.occurrence)))
                << c.name << round;
            EXPECT_EQ(std::string(fast.first_seen, static_cast<std::size_t>(fast.num_seen)),
                      std::string(slow.first_seen, static_cast<std::size_t>(slow.num_seen)))
                << c.name << round;
        }
    }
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
