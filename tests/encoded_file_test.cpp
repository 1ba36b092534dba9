// encoded_file_test.cpp -- the encoder, the echo and the decoder against their literal forms.
#include "encoded_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "input_text.h"
#include "reference_coder.h"
#include "test_files.h"
#include "tree_helpers.h"

namespace {

// The codes of a tree's leaves, in the form the encoder takes them; the strings live in `store`.
symbol_codes codes_from(const huffman_node* root, std::map<char, std::string>& store) {
    // Replacing the map frees the strings it held, so codes built earlier from the same store must
    // not be used after this call.
    store = codes_of(root);
    symbol_codes codes;
    for (const auto& [letter, code] : store) {
        // Only a pointer is kept here, so the store has to outlive the returned codes and stay
        // unchanged while they are in use.
        codes.code[alphabet_position(letter)] = code.c_str();
    }
    return codes;
}

// Every position shares the one pointer, with no copy of the text. The callers pass string
// literals, which live as long as the program.
symbol_codes same_code_for_all(const char* code) {
    symbol_codes codes;
    for (const char*& c : codes.code) {
        c = code;
    }
    return codes;
}

using encoded_file = in_scratch_dir;

// The rate is the share of bits saved: 30 code bits against 9 * 8 = 72 give (1 - 30/72) * 100 =
// 58.333333, and nine codes of 4 bits give 50. With no codes nothing is written, hence 100. The
// empty input would divide 0 by 0, so its rate is pinned to 0.
TEST_F(encoded_file, the_rate_compares_code_bits_with_eight_bits_per_character) {
    const symbol_codes four_each = same_code_for_all("0101");
    symbol_codes thirty_bits;  // "Hi. Bye!\n": H, I and four spaces of 4 bits, B, Y, E of 2
    for (const char letter : std::string("HI ")) {
        thirty_bits.code[alphabet_position(letter)] = "0000";
    }
    for (const char letter : std::string("BYE")) {
        thirty_bits.code[alphabet_position(letter)] = "00";
    }
    const struct {
        const char* name;
        std::string text;
        symbol_codes codes;
        const char* rate;
    } cases[] = {
        {"30 of 72 bits", "Hi. Bye!\n", thirty_bits, "Compression rate: 58.333333\n"},
        {"every code 4 bits", "Hi. Bye!\n", four_each, "Compression rate: 50.000000\n"},
        {"no code at all", "Hi. Bye!\n", symbol_codes{}, "Compression rate: 100.000000\n"},
        {"an empty input", "", four_each, "Compression rate: 0.000000\n"},
    };
    for (const auto& c : cases) {
        write_file(input_file_name, c.text);
        // A new capture for each case keeps the previous case's rate out of the comparison.
        captured_output console;
        ASSERT_TRUE(encode_text(c.codes, true, console.stream())) << c.name;
        EXPECT_EQ(console.text(), c.rate) << c.name;
        EXPECT_EQ(read_file(encoded_file_name), encode_one_by_one(c.text, c.codes)) << c.name;
    }
}

TEST_F(encoded_file, without_the_rate_prints_nothing_and_writes_the_file) {
    write_file(input_file_name, "Hi. Bye!\n");
    // These 37 characters outnumber the nine that the encoder writes, so a file that was
    // overwritten without being cut short would show a leftover tail.
    write_file(encoded_file_name, "an older and much longer encoded file");
    captured_output console;
    ASSERT_TRUE(encode_text(same_code_for_all("1"), false, console.stream()));
    EXPECT_EQ(console.text(), "");
    EXPECT_EQ(read_file(encoded_file_name), "111111111");
}

TEST_F(encoded_file, the_echo_prints_the_file_and_a_line_end) {
    // The echo is raw: the line break and the 'x' come back unchanged, and an empty file still
    // yields the line end.
    for (const std::string content : {"", "0110", "01\n10x"}) {
        write_file(encoded_file_name, content);
        captured_output console;
        ASSERT_TRUE(print_encoded_text(console.stream()));
        EXPECT_EQ(console.text(), content + "\n");
    }
}

// For example, "0001100101" splits into 00, 01, 100, 101, which is " EAN", and "0x1y" reads as
// 0111, which is "ET". In "00010" the last 0 completes no code and prints nothing.
TEST_F(encoded_file, decoding_reads_any_character_but_0_as_1_and_drops_an_unfinished_code) {
    // The worked example's codes: space 00, E 01, A 100, N 101, T 11.
    const huffman_tree root = tree_of(worked_example_leaves());
    const struct {
        // One case holds a NUL, so the content carries its own length. That literal is written in
        // two pieces because "\001" would be read as a single octal escape.
        std::string content;
        const char* decoded;
    } cases[] = {
        {"0001100101", " EAN"},
        {"1\n", "T"},  // a line break added by hand is a '1'
        {"0x1y", "ET"},
        {std::string("1\0"
                     "01",
                     4),
         "TE"},  // so is a NUL
        {"0001", " E"},
        {"00010", " E"},  // the last code is unfinished
        {"", ""},
    };
    for (const auto& c : cases) {
        write_file(encoded_file_name, c.content);
        captured_output console;
        ASSERT_TRUE(decode_text(root.get(), console.stream()));
        EXPECT_EQ(console.text(), std::string(c.decoded) + "\n") << c.content;
    }
}

TEST_F(encoded_file, a_missing_encoded_file_is_reported) {
    const huffman_tree root = tree_of(worked_example_leaves());
    // Each call gets its own capture, so each must print the message once by itself.
    captured_output echo;
    EXPECT_FALSE(print_encoded_text(echo.stream()));
    EXPECT_EQ(echo.text(), "Failed to IronHeel.encoded.txt\n");
    captured_output decoded;
    EXPECT_FALSE(decode_text(root.get(), decoded.stream()));
    EXPECT_EQ(decoded.text(), "Failed to IronHeel.encoded.txt\n");
}

TEST_F(encoded_file, a_missing_input_is_reported_and_the_encoded_file_left_alone) {
    // The old content shows that a failed encode neither empties nor rewrites the output, so the
    // input has to be opened before the output is cut short.
    write_file(encoded_file_name, "stale");
    captured_output console;
    EXPECT_FALSE(encode_text(same_code_for_all("1"), true, console.stream()));
    EXPECT_EQ(console.text(), "Failed to IronHeel.txt\n");
    EXPECT_EQ(read_file(encoded_file_name), "stale");
}

// Random leaves over a random part of the alphabet: weights of every kind, ties and NaN too.
std::vector<std::pair<char, double>> random_leaves(std::mt19937& random) {
    std::vector<std::pair<char, double>> leaves;
    const double weights[] = {0.0, 0.125, 0.25, 1.0 / 3, std::numeric_limits<double>::quiet_NaN()};
    for (const char letter : alphabet()) {
        // About a third of the letters get no leaf, so the texts also meet letters that the tree
        // has no code for.
        if (random() % 3 != 0) {
            // Half of the weights come from the five fixed values, which makes ties frequent; the
            // others are k/999, from 0 to 1.
            const double weight = random() % 2 == 0 ? weights[random() % std::size(weights)]
                                                    : static_cast<double>(random() % 1000) / 999;
            leaves.emplace_back(letter, weight);
        }
    }
    // Shuffling keeps leaves of equal weight from always arriving in alphabet order.
    std::shuffle(leaves.begin(), leaves.end(), random);
    return leaves;
}

// About one character in 16 is an arbitrary byte, NUL included. The rest are drawn from
// `alphabet`, which must not be empty because its size is the divisor; a repeated character is
// drawn more often.
std::string random_text(std::mt19937& random, std::size_t size, const std::string& alphabet) {
    std::string text(size, ' ');
    for (char& c : text) {
        c = random() % 16 == 0 ? static_cast<char>(random() % 256)
                               : alphabet[random() % alphabet.size()];
    }
    return text;
}

TEST_F(encoded_file, agrees_with_the_literal_coder_on_random_trees_and_texts) {
    // The fixed seed lets a failing round be repeated.
    std::mt19937 random(1234);
    for (int round = 0; round < 40; ++round) {
        const huffman_tree root = tree_of(random_leaves(random));
        std::map<char, std::string> store;
        const symbol_codes codes = codes_from(root.get(), store);
        // Rounds 0, 10, 20 and 30 exceed one I/O block by 1 to 5000 characters, to cover the
        // passage between blocks; the others stay below 3000 and may be empty.
        const std::size_t size =
            round % 10 == 0 ? io_block_size + 1 + random() % 5000 : random() % 3000;
        const std::string text = random_text(random, size, "eat ,.\nOINSHRDLUqxz");
        write_file(input_file_name, text);
        captured_output console;
        ASSERT_TRUE(encode_text(codes, false, console.stream()));
        const std::string encoded = read_file(encoded_file_name);
        // A wrong encoding ends the test here, before the decoder is given it.
        ASSERT_EQ(encoded, encode_one_by_one(text, codes)) << "round " << round;

        captured_output decoded;
        ASSERT_TRUE(decode_text(root.get(), decoded.stream()));
        // The expected text comes from the literal decoder and not from the input, since
        // characters such as lower-case letters and punctuation do not survive the round trip.
        EXPECT_EQ(decoded.text(), decode_one_by_one(encoded, root.get()) + "\n")
            << "round " << round;
    }
}

TEST_F(encoded_file, agrees_with_the_literal_decoder_on_files_it_did_not_write) {
    std::mt19937 random(99);
    std::vector<huffman_tree> trees;
    trees.emplace_back(nullptr);             // no tree at all
    trees.push_back(tree_of({{'K', 1.0}}));  // one leaf: no code ever completes
    for (int i = 0; i < 20; ++i) {
        trees.push_back(tree_of(random_leaves(random)));
    }
    for (const huffman_tree& root : trees) {
        // The last size runs 13 characters past a block, so a code may begin in one block and end
        // in the next.
        for (const std::size_t size :
             {std::size_t{7}, std::size_t{99}, std::size_t{1000}, io_block_size + 13}) {
            // Zeros are drawn four times in seven and ones three times, with stray bytes among
            // them that must read as '1'.
            const std::string content = random_text(random, size, "0000111");
            write_file(encoded_file_name, content);
            captured_output decoded;
            ASSERT_TRUE(decode_text(root.get(), decoded.stream()));
            // A failure names the size only, as the content can be long and unprintable.
            EXPECT_EQ(decoded.text(), decode_one_by_one(content, root.get()) + "\n") << size;
        }
    }
}

}  // namespace
