// SPDX-License-Identifier: MIT
// letter_table_test.cpp -- tablecoder's statistics stages, from counting to the printed table.
#include "letter_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "input_text.h"
#include "memory_streams.h"
#include "reference_coder.h"
#include "statistics_store.h"
#include "tree_helpers.h"

namespace huffman {
namespace {

TEST(letter_table, letter_index_finds_symbols_and_nothing_else) {
    letter_table table;
    init_letters(table);
    const struct {
        char letter;
        int row;
    } cases[] = {{' ', 0},  {'A', 1},   {'M', 13}, {'Z', 26}, {'a', -1},
                 {',', -1}, {'\0', -1}, {'@', -1}, {'[', -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(letter_index(table, c.letter), c.row) << c.letter;
    }
}

// Runs the stages up to the codes on `text`, as tablecoder does. The table starts as memory
// that held something else, since nothing but init_letters may clear it.
class table_stages : public ::testing::Test {
  protected:
    void run_stages(const std::string& text) {
        std::memset(&table, 0x55, sizeof table);
        init_letters(table);
        root = code_letters(table, counts_of_text(text));
    }
    int row_of(char letter) const { return letter_index(table, letter); }

    letter_table table;
    huffman_tree root;
};

TEST_F(table_stages, counts_fold_lower_case_and_the_marks_into_their_rows) {
    run_stages("a,b:C;d\n.7");
    for (const char letter : std::string("ABCD")) {
        EXPECT_EQ(table.occurrence[row_of(letter)], 1) << letter;
    }
    EXPECT_EQ(table.occurrence[row_of(' ')], 3);
    EXPECT_EQ(table.occurrence[row_of('E')], 0);
}

TEST_F(table_stages, ranks_follow_frequency_then_row_order) {
    const struct {
        const char* text;
        const char* ranked;  // the symbols in the order of their ranks 1 to 27
    } cases[] = {
        {"AB", "AB CDEFGHIJKLMNOPQRSTUVWXYZ"},
        {"E E", "E ABCDFGHIJKLMNOPQRSTUVWXYZ"},
        {"zzy yx", "YZ XABCDEFGHIJKLMNOPQRSTUVW"},  // Y and Z tie: the lower row first
        {"", " ABCDEFGHIJKLMNOPQRSTUVWXYZ"},        // every frequency a NaN
    };
    for (const auto& c : cases) {
        run_stages(c.text);
        std::string ranked(alphabet_size, '?');
        for (int row = 0; row < alphabet_size; ++row) {
            ASSERT_GE(table.order[row], 1);
            ASSERT_LE(table.order[row], alphabet_size);
            ranked[static_cast<std::size_t>(table.order[row] - 1)] = table.letters[row];
        }
        EXPECT_EQ(ranked, c.ranked) << '"' << c.text << '"';
    }
}

TEST_F(table_stages, frequencies_are_shares_of_the_total) {
    run_stages("AB");
    EXPECT_EQ(table.frequency[row_of('A')], 0.5);
    EXPECT_EQ(table.frequency[row_of('B')], 0.5);
    EXPECT_EQ(table.frequency[row_of(' ')], 0.0);
}

TEST_F(table_stages, every_symbol_gets_a_leaf_and_a_code_even_without_occurrences) {
    run_stages("AB");
    const std::map<char, std::string> leaves = codes_of(root.get());
    ASSERT_EQ(leaves.size(), 27u);
    for (int row = 0; row < alphabet_size; ++row) {
        EXPECT_EQ(table.huffman[row], leaves.at(table.letters[row])) << table.letters[row];
        EXPECT_GT(std::strlen(table.huffman[row]), 0u);
    }
}

TEST_F(table_stages, no_counted_symbol_gives_nan_frequencies_and_the_chain_of_codes) {
    run_stages(".\n!");
    for (int row = 0; row < alphabet_size; ++row) {
        EXPECT_TRUE(std::isnan(table.frequency[row]));
        EXPECT_EQ(table.order[row], row + 1);
        const std::string expected =
            row < 26 ? std::string(static_cast<std::size_t>(row), '0') + '1' : std::string(26, '0');
        EXPECT_EQ(table.huffman[row], expected);
    }
}

TEST_F(table_stages, prints_the_header_and_all_rows_byte_for_byte) {
    run_stages("E E");
    memory_output out;
    print_letters(table, out.stream());
    const std::string printed = out.text();
    // The tree: E alone on the '1' side, the space at 01, and the zero-weight leaves in a
    // chain below 00 in the order that the first sort left them (B C D A F ... X, then Y Z).
    const std::string expected_start =
        "Letter ASCII  Occurence Frequency Order  Huffman\n"
        "       32     1         0.3333    2      01\n"
        "A      65     0         0.0000    3      000001\n"
        "B      66     0         0.0000    4      001\n"
        "C      67     0         0.0000    5      0001\n"
        "D      68     0         0.0000    6      00001\n"
        "E      69     2         0.6667    1      1\n"
        "F      70     0         0.0000    7      0000001\n";
    const std::string expected_end =
        "X      88     0         0.0000    25     0000000000000000000000001\n"
        "Y      89     0         0.0000    26     00000000000000000000000001\n"
        "Z      90     0         0.0000    27     00000000000000000000000000\n";
    EXPECT_EQ(printed.substr(0, expected_start.size()), expected_start);
    ASSERT_GE(printed.size(), expected_end.size());
    EXPECT_EQ(printed.substr(printed.size() - expected_end.size()), expected_end);
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 28);
}

TEST_F(table_stages, a_nan_frequency_prints_as_nan_in_its_column) {
    run_stages("");
    memory_output out;
    print_letters(table, out.stream());
    const std::string printed = out.text();
    EXPECT_EQ(printed.substr(printed.find('\n') + 1, 43),
              "       32     0         nan       1      1\n");
    EXPECT_EQ(printed.find("-nan"), std::string::npos);
}

}  // namespace
}  // namespace huffman
