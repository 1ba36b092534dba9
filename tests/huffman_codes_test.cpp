// huffman_codes_test.cpp -- find_code and decode_bits over known trees.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

#include "reference_coder.h"
#include "tree_helpers.h"

namespace huffman {
namespace {

using code_string = std::array<char, code_buffer_size>;

// The 'x' is neither a bit nor a terminator, so a later comparison shows which bytes find_code
// wrote.
code_string filled_buffer() {
    code_string buffer;
    buffer.fill('x');
    return buffer;
}

// N's code takes three characters and the terminator a fourth, so everything from index 4 on must
// still be 'x'.
TEST(find_code, writes_the_path_and_the_terminator_and_nothing_beyond) {
    const huffman_tree root = tree_of(worked_example_leaves());
    code_string code = filled_buffer();
    ASSERT_TRUE(find_code(root.get(), 'N', code.data(), 0));
    EXPECT_STREQ(code.data(), "101");
    EXPECT_TRUE(std::all_of(code.begin() + 4, code.end(), [](char c) { return c == 'x'; }));
}

// The whole array is compared, so a partial path left behind by the failed search would show as
// well.
TEST(find_code, a_letter_without_a_leaf_returns_false_and_leaves_the_buffer_alone) {
    const huffman_tree root = tree_of(worked_example_leaves());
    code_string code = filled_buffer();
    EXPECT_FALSE(find_code(root.get(), 'Q', code.data(), 0));
    EXPECT_EQ(code, filled_buffer());
}

// Depth 3 keeps the first three characters, puts T's code 11 at indexes 3 and 4 and the terminator
// at 5.
TEST(find_code, writes_from_the_given_depth) {
    const huffman_tree root = tree_of(worked_example_leaves());
    code_string code = filled_buffer();
    ASSERT_TRUE(find_code(root.get(), 'T', code.data(), 3));
    // Both strings are given the length 6, as otherwise the expected one would end before its NUL
    // and the terminator would go unchecked.
    EXPECT_EQ(std::string(code.data(), 6), std::string("xxx11\0", 6));
}

// The root is itself the leaf, so the path has no edge and only the terminator is written.
TEST(find_code, a_single_leaf_has_the_empty_code) {
    const huffman_tree root = tree_of({{'K', 1.0}});
    code_string code = filled_buffer();
    ASSERT_TRUE(find_code(root.get(), 'K', code.data(), 0));
    EXPECT_EQ(code[0], '\0');
    EXPECT_EQ(code[1], 'x');
}

// Comparisons with NaN are false, so these weights give the sort no order to go by. The test
// expects a chain from them, with Z at its deepest level.
TEST(find_code, the_longest_code_of_the_chain_fits_the_buffer) {
    std::vector<std::pair<char, double>> leaves;
    for (const char letter : alphabet()) {
        leaves.emplace_back(letter, std::numeric_limits<double>::quiet_NaN());
    }
    const huffman_tree root = tree_of(leaves);
    code_string code = filled_buffer();
    ASSERT_TRUE(find_code(root.get(), 'Z', code.data(), 0));
    EXPECT_EQ(std::strlen(code.data()), static_cast<std::size_t>(longest_code));
}

TEST(decode_bits, walks_strings_over_the_worked_example) {
    const huffman_tree root = tree_of(worked_example_leaves());
    const struct {
        const char* bits;
        char expected;
    } cases[] = {
        // clang-format off
        {"00", ' '}, {"01", 'E'}, {"11", 'T'}, {"100", 'A'}, {"101", 'N'},
        {"0", 0}, {"10", 0}, {"1", 0},  // they stop at an inner node
        {"000", 0},                     // it runs past the space's leaf
        {"", 0},                        // the root is an inner node
        {"1x", 'T'}, {"1\n", 'T'}, {"y1", 'T'},  // any character but '0' is a '1'
        // clang-format on
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decode_bits(root.get(), c.bits, 0), c.expected) << '"' << c.bits << '"';
    }
}

// From position 1 the string reads 101, which is N; from 0 it would pass E's leaf at 01 and decode
// nothing.
TEST(decode_bits, starts_at_the_given_position) {
    const huffman_tree root = tree_of(worked_example_leaves());
    EXPECT_EQ(decode_bits(root.get(), "0101", 1), 'N');
}

// With the root as the leaf, any bit at all steps past it and gives 0.
TEST(decode_bits, a_single_leaf_decodes_only_the_empty_string) {
    const huffman_tree root = tree_of({{'K', 1.0}});
    EXPECT_EQ(decode_bits(root.get(), "", 0), 'K');
    EXPECT_EQ(decode_bits(root.get(), "0", 0), 0);
    EXPECT_EQ(decode_bits(root.get(), "1", 0), 0);
}

TEST(decode_bits, no_tree_decodes_nothing) {
    for (const char* bits : {"", "0", "1", "0101"}) {
        EXPECT_EQ(decode_bits(nullptr, bits, 0), 0) << bits;
    }
}

TEST(decode_bits, reads_back_every_code_that_find_code_writes) {
    const huffman_tree root =
        tree_of({{' ', 0.2}, {'B', 0.1}, {'C', 0.05}, {'D', 0.3}, {'E', 0.15}, {'F', 0.2}});
    // The std::string keeps the literal's terminating NUL out of the loop.
    for (const char letter : std::string(" BCDEF")) {
        code_string code{};
        ASSERT_TRUE(find_code(root.get(), letter, code.data(), 0));
        EXPECT_EQ(decode_bits(root.get(), code.data(), 0), letter) << code.data();
    }
}

}  // namespace
}  // namespace huffman
