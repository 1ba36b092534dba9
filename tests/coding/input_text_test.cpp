// SPDX-License-Identifier: MIT
// input_text_test.cpp -- the two folds and the counting frame over the input file.
#include "input_text.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

#include "memory_streams.h"
#include "reference_coder.h"

namespace huffman {
namespace {

// Checks both folds side by side on one table. Counting may skip a character, shown by an empty
// optional, while encoding gives a symbol for each row, with a space in place of whatever was
// skipped.
TEST(folds, every_class_of_character) {
    const std::optional<char> skipped = std::nullopt;
    // clang-format off
    const struct {
        // An int holding the byte's value from 0 to 255, so that bytes past ASCII stay positive,
        // and a failure prints the number rather than the character.
        int character;
        std::optional<char> counted;
        char encoded;
    } cases[] = {
        {'A', 'A', 'A'}, {'Z', 'Z', 'Z'}, {'a', 'A', 'A'}, {'z', 'Z', 'Z'}, {'m', 'M', 'M'},
        {' ', ' ', ' '}, {',', ' ', ' '}, {':', ' ', ' '}, {';', ' ', ' '},
        {'.', skipped, ' '}, {'!', skipped, ' '}, {'?', skipped, ' '}, {'"', skipped, ' '},
        {'\'', skipped, ' '}, {'-', skipped, ' '}, {'(', skipped, ' '}, {'7', skipped, ' '},
        {'\n', skipped, ' '}, {'\r', skipped, ' '}, {'\t', skipped, ' '}, {0, skipped, ' '},
        // the neighbours of the letters are not letters
        {'@', skipped, ' '}, {'[', skipped, ' '}, {'`', skipped, ' '}, {'{', skipped, ' '},
        // bytes past ASCII are never letters, whatever the locale
        {128, skipped, ' '}, {0xC0, skipped, ' '}, {0xE9, skipped, ' '}, {255, skipped, ' '},
    };
    // clang-format on
    for (const auto& c : cases) {
        EXPECT_EQ(fold_for_count(c.character), c.counted) << c.character;
        EXPECT_EQ(fold_for_encode(c.character), c.encoded) << c.character;
    }
}

TEST(folds, encoding_turns_exactly_the_skipped_characters_into_spaces) {
    for (int character = 0; character < 256; ++character) {
        // Covers all 256 byte values, where the table above samples them. For 'a' both sides give
        // 'A'; for '7' counting gives nothing, so value_or supplies the space that encoding must
        // return.
        EXPECT_EQ(fold_for_encode(character), fold_for_count(character).value_or(' ')) << character;
    }
}

// The counts as a map from symbol to occurrence, leaving out the symbols that do not occur.
std::map<char, std::int64_t> counted(const symbol_counts& counts) {
    std::map<char, std::int64_t> result;
    for (int position = 0; position < alphabet_size; ++position) {
        // Leaving out zeros lets the tests compare with short handwritten maps, and makes an empty
        // map mean that nothing was counted.
        if (counts.occurrence[position] != 0) {
            result[alphabet_symbol(position)] = counts.occurrence[position];
        }
    }
    return result;
}

TEST(counting, the_examples_of_the_alphabet) {
    // The text with byte 255 is split into two literals because the hex escape would otherwise
    // take in the 'b'. The one with byte 0 passes its length, 3, since a plain literal would end
    // at the zero.
    const struct {
        const char* name;
        std::string text;
        std::map<char, std::int64_t> expected;
        // The folded symbols in order of first appearance, each once. In "Hello, World" the comma
        // brings in the space, after HELO, and the blank that follows just raises its count to 2.
        std::string first_seen;
    } cases[] = {
        {"punctuation and line break skipped",
         "Hi. Bye!\n",
         {{'H', 1}, {'I', 1}, {' ', 1}, {'B', 1}, {'Y', 1}, {'E', 1}},
         "HI BYE"},
        {"comma and blank both count as spaces",
         "Hello, World",
         {{'H', 1}, {'E', 1}, {'L', 3}, {'O', 2}, {' ', 2}, {'W', 1}, {'R', 1}, {'D', 1}},
         "HELO WRD"},
        {"cases fold together", "aAbB", {{'A', 2}, {'B', 2}}, "AB"},
        {"colon and semicolon count as spaces",
         "a:b;c",
         {{'A', 1}, {'B', 1}, {'C', 1}, {' ', 2}},
         "A BC"},
        {"no blank gives no space",
         "One.Two\nThree",
         {{'O', 2}, {'N', 1}, {'E', 3}, {'T', 2}, {'W', 1}, {'H', 1}, {'R', 1}},
         "ONETWHR"},
        {"empty file", "", {}, ""},
        {"a byte 255 does not end the reading",
         "a\xff"
         "b",
         {{'A', 1}, {'B', 1}},
         "AB"},
        {"a byte 0 does not end the reading", std::string("a\0b", 3), {{'A', 1}, {'B', 1}}, "AB"},
    };
    for (const auto& c : cases) {
        const symbol_counts counts = counts_of_text(c.text);
        EXPECT_EQ(counted(counts), c.expected) << c.name;
        // The length comes from num_seen, so the comparison does not rely on a terminator in
        // first_seen.
        EXPECT_EQ(std::string(counts.first_seen, static_cast<std::size_t>(counts.num_seen)),
                  c.first_seen)
            << c.name;
    }
}

TEST(counting, bytes_past_ascii_count_nothing) {
    std::string text;
    // The loop variable is an int because an unsigned char would wrap to 0 after 255 and never end
    // the loop.
    for (int byte = 128; byte < 256; ++byte) {
        text += static_cast<char>(byte);
    }
    const symbol_counts counts = counts_of_text(text + text);
    EXPECT_TRUE(counted(counts).empty());
    EXPECT_EQ(counts.num_seen, 0);
}

TEST(counting, first_appearances_are_kept_across_blocks) {
    // 'q' first appears in the second block, 'x' at the very end of the first.
    std::string text(io_block_size - 1, 'b');
    // The x takes index io_block_size - 1. The closing comma checks that a folded space is also
    // recorded as a late first appearance, after A.
    text += "x" + std::string(5000, 'b') + "q" + "a,";
    const symbol_counts counts = counts_of_text(text);
    EXPECT_EQ(std::string(counts.first_seen, static_cast<std::size_t>(counts.num_seen)), "BXQA ");
    EXPECT_EQ(counted(counts), (std::map<char, std::int64_t>{
                                   {'B', static_cast<std::int64_t>(io_block_size) - 1 + 5000},
                                   {'X', 1},
                                   {'Q', 1},
                                   {'A', 1},
                                   {' ', 1}}));
}

TEST(counting, agrees_with_the_character_by_character_reading_on_random_texts) {
    // The fixed seed makes the texts the same on each run, so a failure can be reproduced.
    std::mt19937 random(2026);
    const std::string common = "etaoin shrdlu,.\n";
    // The last two sizes exceed one block, so the counts must carry over a block boundary; the
    // small ones leave just a short block.
    for (const std::size_t size : {std::size_t{1}, std::size_t{3}, std::size_t{4097},
                                   io_block_size + 3, 3 * io_block_size / 2}) {
        std::string text(size, ' ');
        for (char& c : text) {
            // Mostly common text, now and then any byte, so that rare symbols appear late.
            c = random() % 64 == 0 ? static_cast<char>(random() % 256)
                                   : common[random() % common.size()];
        }
        const symbol_counts fast = counts_of_text(text);
        const symbol_counts slow = count_one_by_one(text);
        // The counts and the order of first appearance are checked separately, as a block-wise
        // count could get the totals right and the order wrong.
        EXPECT_EQ(counted(fast), counted(slow)) << size;
        EXPECT_EQ(std::string(fast.first_seen, static_cast<std::size_t>(fast.num_seen)),
                  std::string(slow.first_seen, static_cast<std::size_t>(slow.num_seen)))
            << size;
    }
}

TEST(counting, a_failed_read_is_reported_and_never_passes_for_the_end) {
    const unique_file input = failing_input();
    ASSERT_NE(input, nullptr);
    symbol_counts counts;
    // Just the return value is checked; what a failed pass leaves in counts is not part of this
    // test.
    EXPECT_FALSE(count_symbols(input.get(), counts));
}

TEST(counting, block_by_block_gives_the_counts_of_the_whole) {
    const std::string text = "zebra, quick; the dog: Zulu";
    // Both ends are included, so the first block is empty at cut 0 and the second at the last cut.
    // The 27 characters give 28 cuts.
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
        // A fresh counter for each cut, shared by the two calls below: it carries the totals and
        // the symbols already seen from one block to the next. With the cut after "zebra", the
        // space is first met in the second block and must still come after ZEBRA.
        symbol_counter counter;
        const auto bytes = reinterpret_cast<const unsigned char*>(text.data());
        count_block(counter, {bytes, cut});
        count_block(counter, {bytes + cut, text.size() - cut});
        const symbol_counts counts = counts_of(counter);
        const symbol_counts whole = count_one_by_one(text);
        EXPECT_EQ(counted(counts), counted(whole)) << cut;
        EXPECT_EQ(std::string(counts.first_seen, static_cast<std::size_t>(counts.num_seen)),
                  std::string(whole.first_seen, static_cast<std::size_t>(whole.num_seen)))
            << cut;
    }
}

}  // namespace
}  // namespace huffman
