// SPDX-License-Identifier: MIT
// letter_tree_test.cpp -- treecoder's statistics stages over the letter search tree.
#include "letter_tree.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "block_stream.h"
#include "input_text.h"
#include "memory_streams.h"
#include "reference_coder.h"
#include "statistics_store.h"
#include "tree_helpers.h"

namespace huffman {
namespace {

// The order of `symbols` decides the shape: "NEH" hangs E under N and H under E, while "HEN" hangs
// both E and N under H. A symbol given again only raises its count.
letter_root tree_by_inserting(const std::string& symbols) {
    letter_root root;
    for (const char symbol : symbols) {
        insert_letter(root, symbol);
    }
    return root;
}

void append_pre_order(const letter_node* node, std::string& out) {
    if (node != nullptr) {
        out += node->letter;
        append_pre_order(node->left, out);
        append_pre_order(node->right, out);
    }
}

// Node, left, right: for a search tree of distinct letters this string fixes the shape, so equal
// strings mean equally shaped trees. A null root gives the empty string.
std::string pre_order(const letter_node* root) {
    std::string out;
    append_pre_order(root, out);
    return out;
}

// The symbols in the order of their ranks 1, 2, ...; '?' where a rank is missing.
std::string ranked(const letter_node* root) {
    const std::string present = pre_order(root);
    std::string out(present.size(), '?');
    for (const char letter : present) {
        const int order = find_letter(root, letter)->order;
        // A rank out of range is passed over and a rank given twice fills one place only, so
        // either leaves a '?'. Testing for 1 first keeps a rank of 0 from wrapping round to a huge
        // index.
        if (order >= 1 && static_cast<std::size_t>(order) <= out.size()) {
            out[static_cast<std::size_t>(order - 1)] = letter;
        }
    }
    return out;
}

// The first column of every printed row.
std::string row_letters(const std::string& printed) {
    std::string out;
    // Each step goes just past a '\n', so every row must end in one; after the last, `start`
    // equals the size and the loop ends.
    for (std::size_t start = 0; start < printed.size(); start = printed.find('\n', start) + 1) {
        out += printed[start];
    }
    return out;
}

TEST(letter_tree, the_first_symbol_is_the_root_and_later_ones_hang_by_their_codes) {
    const letter_root root = tree_by_inserting("NEH");
    ASSERT_EQ(root->letter, 'N');
    ASSERT_NE(root->left, nullptr);
    EXPECT_EQ(root->left->letter, 'E');
    EXPECT_EQ(root->right, nullptr);
    ASSERT_NE(root->left->right, nullptr);
    EXPECT_EQ(root->left->right->letter, 'H');
    EXPECT_EQ(root->left->left, nullptr);
}

TEST(letter_tree, counting_again_changes_only_the_occurrence) {
    letter_root root = tree_by_inserting("NEH");
    // Held across the insertion, to show that the node counted again is the same one and stays in
    // place.
    const letter_node* const h = find_letter(root.get(), 'H');
    const letter_node* const same_root = root.get();
    insert_letter(root, 'H');
    EXPECT_EQ(root.get(), same_root);
    EXPECT_EQ(find_letter(root.get(), 'H'), h);
    EXPECT_EQ(h->occurrence, 2);
    EXPECT_EQ(pre_order(root.get()), "NEH");
    EXPECT_EQ(h->frequency, 0.0);
    EXPECT_EQ(h->order, 0);
    EXPECT_STREQ(h->huffman, "");
}

TEST(letter_tree, a_letter_absent_from_the_text_has_no_node) {
    const letter_root root = tree_by_inserting("NEH");
    for (const char letter : std::string(" AZQ")) {
        EXPECT_EQ(find_letter(root.get(), letter), nullptr) << letter;
    }
    EXPECT_EQ(find_letter(static_cast<const letter_node*>(nullptr), 'A'), nullptr);
}

// Runs the stages up to the codes on `text`, as treecoder does.
class tree_stages : public ::testing::Test {
  protected:
    // A test may run several texts in turn, and nothing of the one before may remain: the "" case
    // that follows "aaa" expects no letters at all.
    void run_stages(const std::string& text) {
        init_letters(root);
        huffman_root = code_letters(root, counts_of_text(text));
        huffman_nodes nodes;
        int num_nodes = 0;
        // The nodes collected are separate from those of huffman_root, so each is freed here once
        // its letter is read.
        collect_leaves(root.get(), nodes, num_nodes);
        leaves.clear();
        for (int i = 0; i < num_nodes; ++i) {
            leaves += nodes[i]->letter;
            free_huffman_tree(nodes[i]);
        }
    }
    std::string printed_rows() const {
        memory_output out;
        print_letters(root, out.stream());
        return out.text();
    }

    letter_root root;
    huffman_tree huffman_root;
    std::string leaves;  // the letters of collect_leaves, in order
};

// One tree read three ways: ranks by frequency with ties in post-order, rows in-order, leaves in
// pre-order. For "A B" the root A has the space on its left and B on its right, each occurring
// once: ranks " BA", rows " AB", leaves "A B".
TEST_F(tree_stages, orders_rows_and_leaves_follow_the_shape_of_the_tree) {
    const struct {
        const char* text;
        const char* ranked;
        const char* rows;
        const char* leaves;
    } cases[] = {
        {"NEH", "HEN", "EHN", "NEH"},  // post-order H, E, N settles the tie
        {"HEN", "ENH", "EHN", "HEN"},
        {"A B", " BA", " AB", "A B"},
        {"ABBA", "BA", "AB", "AB"},  // B is the right child of A, first in post-order
        {"aaa", "A", "A", "A"},
        {"", "", "", ""},
        {"the quick brown fox jumps over the lazy dog", " OERHUTABDCGFJLMNPKISQVYZXW",
         " ABCDEFGHIJKLMNOPQRSTUVWXYZ", "THE CBADFGQIKJONMLPRSUWVXZY"},
    };
    for (const auto& c : cases) {
        run_stages(c.text);
        EXPECT_EQ(ranked(root.get()), c.ranked) << c.text;
        EXPECT_EQ(row_letters(printed_rows()), c.rows) << c.text;
        EXPECT_EQ(leaves, c.leaves) << c.text;
    }
}

TEST_F(tree_stages, rows_print_byte_for_byte) {
    run_stages("NEH");
    EXPECT_EQ(printed_rows(),
              "E      69     1         0.3333    2      11\n"
              "H      72     1         0.3333    1      10\n"
              "N      78     1         0.3333    3      0\n");
}

// The only leaf is itself the root, with no branch above it to give a bit.
TEST_F(tree_stages, one_distinct_symbol_has_the_whole_weight_and_the_empty_code) {
    run_stages("AAA");
    EXPECT_EQ(printed_rows(), "A      65     3         1.0000    1      \n");
    EXPECT_EQ(huffman_root->letter, 'A');
}

// Of 8 symbols the space, E and T occur twice, A and N once. A and N join to 2, the space and E to
// 4, T and the A-N pair to 4, so the two rarest get three bits and the others two.
TEST_F(tree_stages, the_worked_example_text_gives_its_codes) {
    run_stages(" AENT ET");
    EXPECT_EQ(leaves, " AENT");
    const struct {
        char letter;
        const char* code;
    } expected[] = {{' ', "00"}, {'E', "01"}, {'A', "100"}, {'N', "101"}, {'T', "11"}};
    for (const auto& e : expected) {
        EXPECT_STREQ(find_letter(root.get(), e.letter)->huffman, e.code) << e.letter;
    }
}

// None of these three characters is counted, so the root stays null and each stage has to accept
// that.
TEST_F(tree_stages, an_empty_tree_goes_through_every_stage) {
    run_stages(".\n!");
    EXPECT_EQ(root, nullptr);
    EXPECT_EQ(total_occurrence(root.get()), 0);
    EXPECT_EQ(find_most_frequent(root.get()), nullptr);
    EXPECT_EQ(huffman_root, nullptr);
    EXPECT_EQ(printed_rows(), "");
}

TEST_F(tree_stages, all_27_symbols_get_the_orders_1_to_27) {
    run_stages("the quick brown fox jumps over the lazy dog");
    EXPECT_EQ(leaves.size(), 27u);
    const std::string by_rank = ranked(root.get());
    // With 27 letters for 27 places, no '?' means that each rank from 1 to 27 is given exactly
    // once.
    EXPECT_EQ(by_rank.find('?'), std::string::npos) << by_rank;
}

TEST_F(tree_stages, counting_agrees_with_inserting_one_character_at_a_time) {
    // A fixed seed, so that a failure comes back with the same texts.
    std::mt19937 random(7);
    for (const std::size_t size : {std::size_t{10}, std::size_t{1000}, io_block_size + 77}) {
        std::string text(size, ' ');
        for (char& c : text) {
            c = static_cast<char>(random() % 4 == 0 ? random() % 256 : 'a' + random() % 26);
        }
        std::string symbols;
        for (const char c : text) {
            // Passed as unsigned char, since a char from the upper half of the byte range may be
            // negative. A character that is not counted gives no symbol.
            if (const auto symbol = fold_for_count(static_cast<unsigned char>(c))) {
                symbols += *symbol;
            }
        }
        const letter_root literal = tree_by_inserting(symbols);
        run_stages(text);
        // Equal totals would not be enough: the shape follows the order of first appearance, so
        // the counts of the whole text have to keep that order too.
        EXPECT_EQ(pre_order(root.get()), pre_order(literal.get())) << size;
        for (const char letter : pre_order(literal.get())) {
            EXPECT_EQ(find_letter(root.get(), letter)->occurrence,
                      find_letter(literal.get(), letter)->occurrence)
                << letter;
        }
    }
}

}  // namespace
}  // namespace huffman
