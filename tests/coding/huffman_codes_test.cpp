// SPDX-License-Identifier: MIT
// huffman_codes_test.cpp -- find_code and decode_bits over known trees.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "reference_coder.h"
#include "tree_helpers.h"

namespace huffman {
namespace {

using code_string = std::array<char, code_buffer_size>;

// Fills the whole buffer with 'x', which is neither a code character nor the terminator, so a test
// can tell the positions that find_code wrote from those it left alone.
code_string filled_buffer() {
    code_string buffer;
    buffer.fill('x');
    return buffer;
}

TEST(find_code, writes_the_path_and_the_terminator_and_nothing_beyond) {
    const huffman_tree root = tree_of(worked_example_leaves());
    code_string code = filled_buffer();
    ASSERT_TRUE(find_code(root.get(), 'N', code.data(), 0));
    EXPECT_STREQ(code.data(), "101");
    // The code of N takes indexes 0 to 2 and its terminator index 3, so the untouched part starts
    // at 4.
    EXPECT_TRUE(std::all_of(code.begin() + 4, code.end(), [](char c) { return c == 'x'; }));
}

TEST(find_code, a_letter_without_a_leaf_returns_false_and_leaves_the_buffer_alone) {
    const huffman_tree root = tree_of(worked_example_leaves());
    code_string code = filled_buffer();
    EXPECT_FALSE(find_code(root.get(), 'Q', code.data(), 0));
    // Comparing the whole array also catches a search that fails but leaves part of a tried path
    // behind.
    EXPECT_EQ(code, filled_buffer());
}

TEST(find_code, writes_from_the_given_depth) {
    const huffman_tree root = tree_of(worked_example_leaves());
    code_string code = filled_buffer();
    ASSERT_TRUE(find_code(root.get(), 'T', code.data(), 3));
    // The code 11 lands at indexes 3 and 4 and the terminator at 5. Both strings are built with an
    // explicit length of 6, so the terminator is compared too instead of ending the text.
    EXPECT_EQ(std::string(code.data(), 6), std::string("xxx11\0", 6));
}

// The root is itself the leaf, so the path has no step and just the terminator is written, at
// index 0.
TEST(find_code, a_single_leaf_has_the_empty_code) {
    const huffman_tree root = tree_of({{'K', 1.0}});
    code_string code = filled_buffer();
    ASSERT_TRUE(find_code(root.get(), 'K', code.data(), 0));
    EXPECT_EQ(code[0], '\0');
    EXPECT_EQ(code[1], 'x');
}

TEST(find_code, the_longest_code_of_the_chain_fits_the_buffer) {
    std::vector<std::pair<char, double>> leaves;
    for (const char letter : alphabet()) {
        // Comparisons with NaN are false, so the sort moves nothing and the merges build a chain.
        // Z, last of the 27 letters, then lies 26 steps deep.
        leaves.emplace_back(letter, std::numeric_limits<double>::quiet_NaN());
    }
    const huffman_tree root = tree_of(leaves);
    code_string code = filled_buffer();
    ASSERT_TRUE(find_code(root.get(), 'Z', code.data(), 0));
    EXPECT_EQ(std::strlen(code.data()), static_cast<std::size_t>(longest_code));
}

TEST(decode_bits, reads_the_symbol_that_the_bits_from_a_position_lead_to) {
    const huffman_tree worked = tree_of(worked_example_leaves());
    const huffman_tree single = tree_of({{'K', 1.0}});
    const huffman_tree six =
        tree_of({{' ', 0.2}, {'B', 0.1}, {'C', 0.05}, {'D', 0.3}, {'E', 0.15}, {'F', 0.2}});
    struct decode_case {
        const char* tree;
        // Borrowed from the trees above, which must outlive the cases; null stands for no tree.
        const huffman_node* root;
        std::string bits;
        int start;
        char expected;  // 0: no symbol
    };
    // A vector rather than an array, because the loop below appends the round-trip cases.
    std::vector<decode_case> cases = {
        {"worked", worked.get(), "00", 0, ' '},
        {"worked", worked.get(), "01", 0, 'E'},
        {"worked", worked.get(), "11", 0, 'T'},
        {"worked", worked.get(), "100", 0, 'A'},
        {"worked", worked.get(), "101", 0, 'N'},
        {"worked", worked.get(), "0", 0, 0},  // it stops at an inner node
        {"worked", worked.get(), "10", 0, 0},
        {"worked", worked.get(), "1", 0, 0},
        {"worked", worked.get(), "000", 0, 0},   // it runs past the space's leaf
        {"worked", worked.get(), "", 0, 0},      // the root is an inner node
        {"worked", worked.get(), "1x", 0, 'T'},  // any character but '0' is a '1'
        {"worked", worked.get(), "1\n", 0, 'T'},
        {"worked", worked.get(), "y1", 0, 'T'},
        {"worked", worked.get(), "0101", 1, 'N'},   // from the given position
        {"single leaf", single.get(), "", 0, 'K'},  // only the empty string reaches the leaf
        {"single leaf", single.get(), "0", 0, 0},
        {"single leaf", single.get(), "1", 0, 0},
        {"no tree", nullptr, "", 0, 0},
        {"no tree", nullptr, "0", 0, 0},
        {"no tree", nullptr, "0101", 0, 0},
    };
    // Every code that find_code writes reads back to its symbol.
    for (const char letter : std::string(" BCDEF")) {
        code_string code{};
        ASSERT_TRUE(find_code(six.get(), letter, code.data(), 0));
        // The bits member is a std::string, so it keeps its own copy of the code after this buffer
        // goes out of scope.
        cases.push_back({"six leaves", six.get(), code.data(), 0, letter});
    }
    for (const decode_case& c : cases) {
        // No length is passed, so the terminator marks the end of the bits. Starting at 1, 0101 is
        // read as 101, which gives N.
        EXPECT_EQ(decode_bits(c.root, c.bits.c_str(), c.start), c.expected)
            << c.tree << ": \"" << c.bits << "\" from " << c.start;
    }
}

}  // namespace
}  // namespace huffman
