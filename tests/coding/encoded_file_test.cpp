// SPDX-License-Identifier: MIT
// encoded_file_test.cpp -- the encoder, the echo and the decoder, in memory, against their
// literal forms.
#include "encoded_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <thread>

#include "block_stream.h"
#include "input_text.h"
#include "memory_streams.h"
#include "reference_coder.h"
#include "tree_helpers.h"

namespace huffman {
namespace {

// Checks the encoder, the echo and the decoder in two ways: small texts have their results written
// out by hand, while random trees and texts are compared with encode_one_by_one and
// decode_one_by_one, which work as the expected answer. The echo is also run through real
// descriptors, where the position of the stream and that of its descriptor can differ. Failing
// inputs and a refusing sink cover the error paths. The random generators have fixed seeds, so a
// failing round can be run again with the same data.
symbol_codes same_code_for_all(const char* code) {
    symbol_codes codes;
    for (const char*& c : codes.code) {
        c = code;
    }
    return codes;
}

// The rate is the share of bits saved, in percent: 30 coded bits of 72 save 42, and 42 / 72 is
// 58.333333. With no codes nothing is written, which counts as 100. An empty input has 0 bits on
// both sides and must print 0, not the NaN of 0 / 0.
TEST(encoded_file, the_rate_compares_code_bits_with_eight_bits_per_character) {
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
        const unique_file input = memory_input(c.text);
        string_sink encoded;
        const encode_result result = encode_text(c.codes, input.get(), encoded);
        ASSERT_EQ(result.status, coding_status::done) << c.name;
        EXPECT_EQ(result.plain_bits, 8 * c.text.size()) << c.name;
        // The sink receives one character, '0' or '1', for each coded bit, so its length is the
        // bit count.
        EXPECT_EQ(result.coded_bits, encoded.text().size()) << c.name;
        EXPECT_EQ(encoded.text(), encode_one_by_one(c.text, c.codes)) << c.name;
        memory_output console;
        print_compression_rate(console.stream(), result);
        EXPECT_EQ(console.text(), c.rate) << c.name;
    }
}

// The echo does not interpret the content: the line break and the 'x' come out as they stand, and
// an empty file still gives the line end.
TEST(encoded_file, the_echo_prints_the_file_and_a_line_end) {
    for (const std::string content : {"", "0110", "01\n10x"}) {
        const unique_file encoded = memory_input(content);
        memory_output console;
        ASSERT_TRUE(print_encoded_text(encoded.get(), console.stream()));
        EXPECT_EQ(console.text(), content + "\n");
    }
}

// The whole of what the descriptor `file` holds.
std::string content_of(int file) {
    // Seeking to the end gives the size and leaves the offset there; pread takes its own offset,
    // so it still reads from the start.
    std::string text(static_cast<std::size_t>(lseek(file, 0, SEEK_END)), '\0');
    if (pread(file, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size())) {
        std::abort();
    }
    return text;
}

// The echo onto consoles that the kernel copies to (a file, a pipe) and one it does not (a
// file open for appending), from a file read from its start and from partway: the same bytes,
// after what the console held before, with more than one step of the kernel's copy.
TEST(encoded_file, the_echo_through_descriptors_prints_what_the_buffered_one_prints) {
    std::mt19937 random(3);
    std::string content((std::size_t{17} << 20) + 5, '0');
    for (char& c : content) {
        c = random() % 2 == 0 ? '0' : '1';
    }
    const int encoded_file = memfd_create("encoded", 0);
    ASSERT_EQ(write(encoded_file, content.data(), content.size()),
              static_cast<ssize_t>(content.size()));
    enum class console_kind { file, appended_file, pipe };
    for (const console_kind kind :
         {console_kind::file, console_kind::appended_file, console_kind::pipe}) {
        for (const std::size_t start : {std::size_t{0}, std::size_t{5}}) {
            // Opening through /proc makes a new open file description with its own offset, at 0. A
            // dup would share the offset of encoded_file, which the write above left at the end.
            const unique_file encoded(fdopen(
                open(("/proc/self/fd/" + std::to_string(encoded_file)).c_str(), O_RDONLY), "r"));
            ASSERT_TRUE(encoded);
            // Moves the stream to start, while stdio's buffering takes the descriptor further
            // ahead. For a start of 5 the echo must begin at the stream's position, or it would
            // skip what is already buffered.
            ASSERT_EQ(std::fread(std::string(start, '\0').data(), 1, start, encoded.get()), start);
            const int printed = memfd_create("console", 0);
            int ends[2] = {-1, -1};
            std::string piped;
            std::jthread reader;
            int console_descriptor = -1;
            if (kind == console_kind::appended_file) {
                console_descriptor =
                    open(("/proc/self/fd/" + std::to_string(printed)).c_str(), O_WRONLY | O_APPEND);
            } else if (kind == console_kind::pipe) {
                ASSERT_EQ(pipe(ends), 0) << std::strerror(errno);
                console_descriptor = ends[1];
                // The pipe has to be drained while the echo runs: 17 MiB do not fit in it, and the
                // writer would block for good.
                reader = std::jthread([&] {
                    char buffer[1 << 16];
                    for (ssize_t got = 0; (got = read(ends[0], buffer, sizeof buffer)) > 0;) {
                        piped.append(buffer, static_cast<std::size_t>(got));
                    }
                });
            } else {
                // Closing the console closes this duplicate, and printed stays open for reading
                // the result back.
                console_descriptor = dup(printed);
            }
            std::FILE* const console = fdopen(console_descriptor, "w");
            // Still in the console's buffer when the echo starts, so an echo that writes to the
            // descriptor must flush first, or this line would land after the content.
            std::fputs("before\n", console);
            EXPECT_TRUE(print_encoded_text(encoded.get(), console));
            // Must come before the join: it flushes the rest and closes the pipe's one write end,
            // which gives the reader its end of file. Joining first would wait forever.
            std::fclose(console);
            if (reader.joinable()) {
                reader.join();
                close(ends[0]);
            }
            const std::string shown = kind == console_kind::pipe ? piped : content_of(printed);
            // Compared inside EXPECT_TRUE, so that a mismatch does not print two strings of 17
            // MiB.
            EXPECT_TRUE(shown == "before\n" + content.substr(start) + "\n")
                << static_cast<int>(kind) << " from " << start;
            // However the bytes were copied, the input stream must end up at the end of the file,
            // as if it had been read through.
            EXPECT_EQ(std::ftell(encoded.get()), static_cast<long>(content.size()));
            close(printed);
        }
    }
    close(encoded_file);
}

TEST(encoded_file, decoding_reads_any_character_but_0_as_1_and_drops_an_unfinished_code) {
    // The worked example's codes: space 00, E 01, A 100, N 101, T 11.
    const huffman_tree root = tree_of(worked_example_leaves());
    // "0001100101" splits into 00, 01, 100, 101, and "0x1y" reads as 01, 11. The content with a
    // NUL needs its length of 4 given, since a C string would end at the NUL, and its literal is
    // in two pieces because "\001" would be a single octal escape.
    const struct {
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
        const unique_file encoded = memory_input(c.content);
        memory_output console;
        ASSERT_TRUE(decode_text(root.get(), encoded.get(), console.stream()));
        EXPECT_EQ(console.text(), std::string(c.decoded) + "\n") << c.content;
    }
}

// A sink that refuses every hand-over, as a full disk does.
class failing_sink final : public byte_sink {
  public:
    bool take(std::span<const char>) override { return false; }
};

TEST(encoded_file, a_failed_read_or_write_is_told_apart) {
    const std::string text = "Hi. Bye!\n";
    {
        const unique_file input = failing_input();
        string_sink encoded;
        EXPECT_EQ(encode_text(same_code_for_all("1"), input.get(), encoded).status,
                  coding_status::input_failed);
    }
    {
        const unique_file input = memory_input(text);
        failing_sink encoded;
        const encode_result result = encode_text(same_code_for_all("1"), input.get(), encoded);
        EXPECT_EQ(result.status, coding_status::output_failed);
        EXPECT_EQ(result.plain_bits, 8 * text.size());  // the input is read to its end all the same
    }
    const huffman_tree root = tree_of(worked_example_leaves());
    memory_output console;
    EXPECT_FALSE(print_encoded_text(failing_input().get(), console.stream()));
    EXPECT_FALSE(decode_text(root.get(), failing_input().get(), console.stream()));
    // Neither failed call may print anything, not even the closing line end.
    EXPECT_EQ(console.text(), "");
}

// Random leaves over a random part of the alphabet: weights of every kind, ties and NaN too.
std::vector<std::pair<char, double>> random_leaves(std::mt19937& random) {
    std::vector<std::pair<char, double>> leaves;
    const double weights[] = {0.0, 0.125, 0.25, 1.0 / 3, std::numeric_limits<double>::quiet_NaN()};
    for (const char letter : alphabet()) {
        // Keeps a letter two times in three, so the trees differ in size and some letters of a
        // text have no code.
        if (random() % 3 != 0) {
            // Half of the weights come from the five fixed values, which makes ties frequent; the
            // others are multiples of 1/999 from 0 to 1.
            const double weight = random() % 2 == 0 ? weights[random() % std::size(weights)]
                                                    : static_cast<double>(random() % 1000) / 999;
            leaves.emplace_back(letter, weight);
        }
    }
    // Takes the leaves out of alphabet order, so that equal weights do not meet in the same order
    // each time.
    std::shuffle(leaves.begin(), leaves.end(), random);
    return leaves;
}

std::string random_text(std::mt19937& random, std::size_t size, const std::string& alphabet) {
    std::string text(size, ' ');
    for (char& c : text) {
        // About one character in 16 is any byte at all, NUL and values above 127 included; the
        // others come from the given alphabet.
        c = random() % 16 == 0 ? static_cast<char>(random() % 256)
                               : alphabet[random() % alphabet.size()];
    }
    return text;
}

TEST(encoded_file, agrees_with_the_literal_coder_on_random_trees_and_texts) {
    std::mt19937 random(1234);
    for (int round = 0; round < 40; ++round) {
        const huffman_tree root = tree_of(random_leaves(random));
        std::map<char, std::string> store;
        const symbol_codes codes = codes_from(root.get(), store);
        // Rounds 0, 10, 20 and 30 exceed one block by 1 to 5000 characters, so the coder must
        // carry its state over a block's end. The other rounds stay below 3000 characters and may
        // be empty.
        const std::size_t size =
            round % 10 == 0 ? io_block_size + 1 + random() % 5000 : random() % 3000;
        const std::string text = random_text(random, size, "eat ,.\nOINSHRDLUqxz");
        const std::string encoded = encode_in_memory(text, codes);
        ASSERT_EQ(encoded, encode_one_by_one(text, codes)) << "round " << round;
        // The expected value is the literal decoder's output and not text, since coding loses
        // detail: an 'e' takes the code of E, and a comma that of the space.
        EXPECT_EQ(decode_in_memory(encoded, root.get()), decode_one_by_one(encoded, root.get()))
            << "round " << round;
    }
}

TEST(encoded_file, agrees_with_the_literal_decoder_on_files_it_did_not_write) {
    std::mt19937 random(99);
    std::vector<huffman_tree> trees;
    trees.emplace_back(nullptr);             // no tree at all
    trees.push_back(tree_of({{'K', 1.0}}));  // one leaf: no code ever completes
    for (int i = 0; i < 20; ++i) {
        trees.push_back(tree_of(random_leaves(random)));
    }
    for (const huffman_tree& root : trees) {
        // The short sizes check the handling of a file's end, where a code may be unfinished; the
        // last crosses a block's end by 13 characters.
        for (const std::size_t size :
             {std::size_t{7}, std::size_t{99}, std::size_t{1000}, io_block_size + 13}) {
            // Mostly '0' and '1', four to three, with a stray byte now and then that the decoder
            // must read as a '1' unless it happens to be '0'.
            const std::string content = random_text(random, size, "0000111");
            EXPECT_EQ(decode_in_memory(content, root.get()), decode_one_by_one(content, root.get()))
                << size;
        }
    }
}

}  // namespace
}  // namespace huffman
