// SPDX-License-Identifier: MIT
// huffman_tree_test.cpp -- the exchange sort, the merge and its tie-breaks, the release.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tree_helpers.h"

namespace huffman {
namespace {

using leaves = std::vector<std::pair<char, double>>;
using codes = std::map<char, std::string>;

std::vector<std::pair<char, double>> equal_leaves(double weight) {
    leaves result;
    for (const char letter : alphabet()) {
        result.emplace_back(letter, weight);
    }
    return result;
}

TEST(huffman_tree, worked_example_gives_the_documented_codes) {
    const huffman_tree root = tree_of(worked_example_leaves());
    EXPECT_EQ(codes_of(root.get()),
              (codes{{' ', "00"}, {'E', "01"}, {'A', "100"}, {'N', "101"}, {'T', "11"}}));
    EXPECT_EQ(root->weight, 1.0);
}

TEST(huffman_tree, small_trees_follow_the_sort_and_merge_rule) {
    const struct {
        const char* name;
        leaves input;
        codes expected;
    } cases[] = {
        {"one leaf has the empty code", {{'A', 1.0}}, {{'A', ""}}},
        {"lighter of two goes left", {{'A', 0.25}, {'B', 0.75}}, {{'A', "0"}, {'B', "1"}}},
        {"lighter of two goes left wherever it stands",
         {{'B', 0.75}, {'A', 0.25}},
         {{'A', "0"}, {'B', "1"}}},
        {"at equal weight the second slot goes left",
         {{'A', 0.5}, {'B', 0.5}},
         {{'B', "0"}, {'A', "1"}}},
        // 0.1 + 0.2 is a hair above 0.3, so the parent moves ahead of C.
        {"weights are compared exactly",
         {{'C', 0.3}, {'A', 0.1}, {'B', 0.2}},
         {{'C', "0"}, {'A', "10"}, {'B', "11"}}},
        {"a parent as heavy as a leaf stays behind it",
         {{'A', 0.25}, {'B', 0.25}, {'C', 0.5}},
         {{'A', "00"}, {'B', "01"}, {'C', "1"}}},
    };
    for (const auto& c : cases) {
        const huffman_tree root = tree_of(c.input);
        EXPECT_EQ(codes_of(root.get()), c.expected) << c.name;
    }
}

// Two leaves merged together are siblings: their codes differ in the last character only,
// and the first one named is the `left` ('0') child.
void expect_merged(const codes& all, char left, char right) {
    const std::string& l = all.at(left);
    const std::string& r = all.at(right);
    ASSERT_FALSE(l.empty());
    EXPECT_EQ(l.substr(0, l.size() - 1), r.substr(0, r.size() - 1)) << left << " and " << right;
    EXPECT_EQ(l.back(), '0') << left;
    EXPECT_EQ(r.back(), '1') << right;
}

TEST(huffman_tree, twenty_seven_equal_leaves_merge_from_the_end_then_bring_the_space_back) {
    const huffman_tree root = tree_of(equal_leaves(1.0 / 27));
    const codes all = codes_of(root.get());
    ASSERT_EQ(all.size(), 27u);
    expect_merged(all, 'Z', 'Y');  // nodes[26] and nodes[25], nothing exchanged
    expect_merged(all, ' ', 'X');  // their parent swapped the space to the last live slot
}

TEST(huffman_tree, twenty_seven_nan_leaves_make_a_chain_in_row_order) {
    const huffman_tree root = tree_of(equal_leaves(std::numeric_limits<double>::quiet_NaN()));
    const codes all = codes_of(root.get());
    const std::string letters = alphabet();
    for (std::size_t row = 0; row < letters.size(); ++row) {
        const std::string expected = row < 26 ? std::string(row, '0') + '1' : std::string(26, '0');
        EXPECT_EQ(all.at(letters[row]), expected) << "row " << row;
    }
}

TEST(huffman_tree, sort_moves_only_strictly_heavier_entries_forward) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    huffman_nodes nodes{};
    const leaves input = {{'A', 0.1}, {'B', nan}, {'C', 0.3}, {'D', 0.1}, {'E', 0.3}};
    for (std::size_t i = 0; i < input.size(); ++i) {
        nodes[i] = new_huffman_node(input[i].first, input[i].second);
    }
    sort_nodes(nodes, static_cast<int>(input.size()));
    // Pass 0 brings C forward (A moves to C's slot); E is not greater than C. B, a NaN, never
    // moves; pass 2 brings E ahead of A, and pass 3 leaves the two equal weights as they are.
    std::string order;
    for (std::size_t i = 0; i < input.size(); ++i) {
        order += nodes[i]->letter;
        free_huffman_tree(nodes[i]);
    }
    EXPECT_EQ(order, "CBEDA");
}

TEST(huffman_tree, no_leaf_gives_no_tree_and_the_release_accepts_it) {
    huffman_nodes nodes{};
    const huffman_tree root = merge_nodes(nodes, 0);
    EXPECT_EQ(root, nullptr);
    free_huffman_tree(nullptr);
}

TEST(huffman_tree, inner_nodes_have_both_children_and_sum_their_weights) {
    const huffman_tree root = tree_of(worked_example_leaves());
    int inner = 0;
    int leaf_count = 0;
    std::vector<const huffman_node*> pending = {root.get()};
    while (!pending.empty()) {
        const huffman_node* const node = pending.back();
        pending.pop_back();
        if (node->letter != 0) {
            ++leaf_count;
            EXPECT_EQ(node->left, nullptr);
            EXPECT_EQ(node->right, nullptr);
            continue;
        }
        ++inner;
        ASSERT_NE(node->left, nullptr);
        ASSERT_NE(node->right, nullptr);
        EXPECT_EQ(node->weight, node->left->weight + node->right->weight);
        pending.push_back(node->left);
        pending.push_back(node->right);
    }
    EXPECT_EQ(leaf_count, 5);
    EXPECT_EQ(inner, 4);
}

}  // namespace
}  // namespace huffman
