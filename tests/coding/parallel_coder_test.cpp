// SPDX-License-Identifier: MIT
// parallel_coder_test.cpp -- the parallel passes against the sequential ones, on files held in
// memory (memfd) and cut into ranges small enough to put a boundary everywhere.
#include "parallel_coder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <random>
#include <thread>

#include "memory_streams.h"
#include "reference_coder.h"
#include "tree_helpers.h"

namespace huffman {
namespace {

// The owning handle of a file descriptor.
class memory_file {
  public:
    explicit memory_file(const std::string& content) : descriptor_(memfd_create("test", 0)) {
        if (descriptor_ < 0 || write(descriptor_, content.data(), content.size()) !=
                                   static_cast<ssize_t>(content.size())) {
            std::abort();
        }
    }
    ~memory_file() { close(descriptor_); }
    memory_file(const memory_file&) = delete;
    memory_file& operator=(const memory_file&) = delete;

    int descriptor() const { return descriptor_; }
    std::string content() const {
        std::string text(static_cast<std::size_t>(lseek(descriptor_, 0, SEEK_END)), '\0');
        if (pread(descriptor_, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size())) {
            std::abort();
        }
        return text;
    }

  private:
    int descriptor_;
};

void expect_same_counts(const symbol_counts& parallel, const symbol_counts& sequential,
                        const std::string& what) {
    EXPECT_EQ(
        std::vector<std::int64_t>(std::begin(parallel.occurrence), std::end(parallel.occurrence)),
        std::vector<std::int64_t>(std::begin(sequential.occurrence),
                                  std::end(sequential.occurrence)))
        << what;
    EXPECT_EQ(std::string(parallel.first_seen, static_cast<std::size_t>(parallel.num_seen)),
              std::string(sequential.first_seen, static_cast<std::size_t>(sequential.num_seen)))
        << what;
}

std::string decoded_in_parallel(const std::string& encoded, const huffman_node* root,
                                const parallel_shape& shape) {
    const memory_file file(encoded);
    memory_output console;
    if (!decode_in_parallel(root, file.descriptor(), shape, console.stream())) {
        std::abort();
    }
    return console.text();
}

// Texts where a range boundary matters: nothing, one character, one symbol, a letter whose first
// appearance is the text's last character, and mixed text with bytes of every kind.
std::vector<std::pair<const char*, std::string>> texts() {
    std::mt19937 random(7);
    std::string mixed(5000, ' ');
    const std::string letters = "etaoin shrdlu,.;:\n\xe9QZ";
    for (char& c : mixed) {
        c = random() % 50 == 0 ? static_cast<char>(random() % 256)
                               : letters[random() % letters.size()];
    }
    return {
        {"empty", ""},
        {"one character", "q"},
        {"one symbol", std::string(300, 'a')},
        {"last letter new", std::string(200, 'e') + " tea, eat" + "Z"},
        {"no letter at all", "...\n!!\n"},
        {"mixed", mixed},
    };
}

// Several threads, and one thread on ranges, as a run of -j 1 counts and encodes.
const parallel_shape shapes[] = {{2, 1},       {3, 7}, {8, 64},  {2, 4096},
                                 {3, 1 << 20}, {1, 7}, {1, 4096}};

TEST(parallel_coder, counts_as_the_sequential_pass_whatever_the_ranges) {
    for (const auto& [name, text] : texts()) {
        const symbol_counts sequential = counts_of_text(text);
        for (const parallel_shape& shape : shapes) {
            const memory_file input(text);
            symbol_counts counts;
            counted_ranges ranges;
            ASSERT_TRUE(count_in_parallel(input.descriptor(), shape, counts, ranges));
            expect_same_counts(counts, sequential, name);
            EXPECT_EQ(ranges.size, text.size()) << name;
        }
    }
}

TEST(parallel_coder, encodes_and_decodes_as_the_sequential_passes) {
    std::mt19937 random(42);
    for (const auto& [name, text] : texts()) {
        const symbol_counts counts = counts_of_text(text);
        // Codes from the text's own counts, as a run makes them, and from a random tree.
        std::vector<std::pair<char, double>> leaves;
        for (int k = 0; k < counts.num_seen; ++k) {
            const char symbol = counts.first_seen[k];
            leaves.emplace_back(symbol,
                                static_cast<double>(counts.occurrence[alphabet_position(symbol)]));
        }
        std::vector<std::pair<char, double>> random_leaves;
        for (const char letter : alphabet()) {
            random_leaves.emplace_back(letter, static_cast<double>(random() % 100));
        }
        for (const auto& tree_leaves : {leaves, random_leaves}) {
            const huffman_tree root = tree_of(tree_leaves);
            std::map<char, std::string> store;
            const symbol_codes codes = codes_from(root.get(), store);
            const std::string encoded = encode_in_memory(text, codes);
            const std::string decoded = decode_in_memory(encoded, root.get()) + "\n";
            for (const parallel_shape& shape : shapes) {
                const memory_file input(text);
                symbol_counts parallel_counts;
                counted_ranges ranges;
                ASSERT_TRUE(count_in_parallel(input.descriptor(), shape, parallel_counts, ranges));
                // Into a stream, in file order, and into a new file, at offsets.
                for (const bool at_offsets : {false, true}) {
                    string_sink output(at_offsets);
                    const encode_result result =
                        encode_in_parallel(codes, ranges, input.descriptor(), output);
                    ASSERT_EQ(result.status, coding_status::done) << name;
                    EXPECT_EQ(result.plain_bits, 8 * text.size()) << name;
                    EXPECT_EQ(result.coded_bits, encoded.size()) << name;
                    EXPECT_EQ(output.text(), encoded)
                        << name << " by " << shape.range_size << (at_offsets ? " at offsets" : "");
                }
                EXPECT_EQ(decoded_in_parallel(encoded, root.get(), shape), decoded)
                    << name << " by " << shape.range_size;
            }
        }
    }
}

TEST(parallel_coder, an_input_that_no_longer_matches_its_counts_fails_as_changed) {
    const huffman_tree root = tree_of(worked_example_leaves());
    std::map<char, std::string> store;
    const symbol_codes codes = codes_from(root.get(), store);
    const memory_file counted("eat tea ate");
    // On several threads, and on one, as -j 1 reads its ranges.
    for (const parallel_shape shape : {parallel_shape{2, 4}, parallel_shape{1, 4}}) {
        symbol_counts counts;
        counted_ranges ranges;
        ASSERT_TRUE(count_in_parallel(counted.descriptor(), shape, counts, ranges));
        // Shorter, longer, and of the same length with the same letters of each range's
        // length but a code length of its own.
        for (const std::string changed : {"eat tea at", "eat tea atee", "eee eee eee"}) {
            for (const bool at_offsets : {false, true}) {
                const memory_file input(changed);
                string_sink output(at_offsets);
                EXPECT_EQ(encode_in_parallel(codes, ranges, input.descriptor(), output).status,
                          coding_status::input_changed)
                    << changed << (at_offsets ? " at offsets" : " in order") << " on "
                    << shape.threads;
            }
        }
    }
}

TEST(parallel_coder, decodes_files_the_encoder_did_not_write_as_the_sequential_pass) {
    std::mt19937 random(5);
    const std::vector<huffman_tree> trees = decoding_trees(random, 5);
    const std::string kinds[] = {"01", "0001", "01\n", "0111x"};
    for (const huffman_tree& root : trees) {
        for (const std::string& kind : kinds) {
            std::string content(20000, '0');
            for (char& c : content) {
                c = kind[random() % kind.size()];
            }
            const std::string decoded = decode_in_memory(content, root.get()) + "\n";
            // Chunks shorter than the head that a join re-decodes, and longer ones, whose rest
            // is read again when the join never falls into step.
            for (const parallel_shape shape :
                 {parallel_shape{3, 64}, parallel_shape{8, 1001}, parallel_shape{3, 4099}}) {
                EXPECT_EQ(decoded_in_parallel(content, root.get(), shape), decoded) << kind;
            }
        }
    }
}

TEST(parallel_coder, a_failed_read_fails_the_pass) {
    // A descriptor open for writing only: every pread fails.
    const memory_file file("0101 some text 0101");
    const std::string path = "/proc/self/fd/" + std::to_string(file.descriptor());
    const int write_only = open(path.c_str(), O_WRONLY);
    ASSERT_GE(write_only, 0);
    symbol_counts counts;
    counted_ranges ranges;
    EXPECT_FALSE(count_in_parallel(write_only, {2, 4}, counts, ranges));
    const huffman_tree root = tree_of(worked_example_leaves());
    memory_output console;
    EXPECT_FALSE(decode_in_parallel(root.get(), write_only, {2, 4}, console.stream()));
    EXPECT_EQ(console.text(), "");
    close(write_only);
}

// A sink that takes bytes in order and fails once it would hold more than `room`, as a full
// disk does; it keeps what it took and counts the calls made after it failed.
// With `at_offsets`, it takes bytes at offsets, as a new file does, and fails once it would
// hold more than `room` in all.
class full_sink final : public byte_sink {
  public:
    full_sink(std::size_t room, bool at_offsets) : room_(room), at_offsets_(at_offsets) {}
    bool take(std::span<const char> bytes) override { return take_at(taken_, bytes); }
    bool takes_at_offsets() const override { return at_offsets_; }
    bool take_at(std::uint64_t offset, std::span<const char> bytes) override {
        if (failed_ || taken_ + bytes.size() > room_) {
            calls_after_failure_ += failed_ ? 1 : 0;
            failed_ = true;
            return false;
        }
        pieces_.emplace_back(offset, std::string(bytes.data(), bytes.size()));
        taken_ += bytes.size();
        return true;
    }
    // Whether every piece taken is the part of `whole` at its offset, and they cover it when
    // `all`.
    bool holds_parts_of(const std::string& whole, bool all) const {
        for (const auto& [offset, piece] : pieces_) {
            if (whole.compare(offset, piece.size(), piece) != 0) {
                return false;
            }
        }
        return !all || taken_ == whole.size();
    }
    int calls_after_failure() const { return calls_after_failure_; }
    // The end of the piece that reaches farthest.
    std::uint64_t farthest() const {
        std::uint64_t end = 0;
        for (const auto& [offset, piece] : pieces_) {
            end = std::max<std::uint64_t>(end, offset + piece.size());
        }
        return end;
    }

  private:
    std::size_t room_;
    bool at_offsets_;
    std::vector<std::pair<std::uint64_t, std::string>> pieces_;
    std::uint64_t taken_ = 0;
    bool failed_ = false;
    int calls_after_failure_ = 0;
};

// A long-coded space, then 3 MiB of full stops, which encode as the space: the codes of one
// input unit fill several of the writer's slots, and a code of 26 characters straddles
// nearly every boundary between the decoder's chunks, where a decoding started from the root
// may never fall into step with the true one.
TEST(parallel_coder, long_codes_on_every_character_cross_every_boundary) {
    const huffman_tree root = tree_with_a_long_space();
    std::map<char, std::string> store;
    const symbol_codes codes = codes_from(root.get(), store);
    ASSERT_EQ(store.at(' ').size(), 26U);
    constexpr std::size_t stops = std::size_t{3} << 20;
    std::string text(stops + 3, '.');
    text.front() = ' ';
    text.replace(stops + 1, 2, "Ab");
    const std::string encoded = encode_one_by_one(text, codes);
    const std::string decoded = decode_in_memory(encoded, root.get()) + "\n";
    std::string spaces(stops + 4, ' ');
    spaces.replace(stops + 1, 3, "AB\n");
    ASSERT_TRUE(decoded == spaces);
    const memory_file input(text);
    // Every thread count the programs meet, on ranges the units cut unevenly.
    for (const parallel_shape shape :
         {parallel_shape{2, 1 << 20}, parallel_shape{5, 300001}, parallel_shape{1, 300001},
          parallel_shape{3, 300001}, parallel_shape{8, 65537}}) {
        symbol_counts counts;
        counted_ranges ranges;
        ASSERT_TRUE(count_in_parallel(input.descriptor(), shape, counts, ranges));
        for (const bool at_offsets : {false, true}) {
            string_sink output(at_offsets);
            const encode_result result =
                encode_in_parallel(codes, ranges, input.descriptor(), output);
            ASSERT_EQ(result.status, coding_status::done);
            EXPECT_EQ(result.coded_bits, encoded.size());
            EXPECT_TRUE(output.text() == encoded)
                << "by " << shape.range_size << (at_offsets ? " at offsets" : "");
        }
    }
    // Chunks of a few code lengths and a bit, and chunks of the size the programs take, on two
    // threads and more (one thread decodes sequentially).
    for (const parallel_shape shape :
         {parallel_shape{3, 26 * 40 + 3}, parallel_shape{4, decode_chunk_for(4)},
          parallel_shape{2, 26 * 1000 + 7}, parallel_shape{8, decode_chunk_for(8)}}) {
        EXPECT_TRUE(decoded_in_parallel(encoded, root.get(), shape) == decoded)
            << "by " << shape.range_size;
    }
}

// A sink that stops taking: the encoding ends as an output failure, and the writer hands the
// sink nothing after the take that failed, whatever the encoding threads had ready.
TEST(parallel_coder, a_sink_that_fails_stops_the_writer) {
    const huffman_tree root = tree_with_a_long_space();
    std::map<char, std::string> store;
    const symbol_codes codes = codes_from(root.get(), store);
    const std::string text(std::size_t{1} << 20, 'e');
    const std::string encoded = encode_one_by_one(text, codes);
    const memory_file input(text);
    symbol_counts counts;
    counted_ranges ranges;
    ASSERT_TRUE(count_in_parallel(input.descriptor(), {4, 1 << 16}, counts, ranges));
    for (const bool at_offsets : {false, true}) {
        for (const std::size_t room : {std::size_t{0}, std::size_t{100000}, encoded.size() - 1}) {
            full_sink output(room, at_offsets);
            const encode_result result =
                encode_in_parallel(codes, ranges, input.descriptor(), output);
            EXPECT_EQ(result.status, coding_status::output_failed) << room;
            EXPECT_EQ(result.coded_bits, 0U) << room;
            EXPECT_EQ(output.calls_after_failure(), 0) << room;
            EXPECT_TRUE(output.holds_parts_of(encoded, false)) << room;
        }
        full_sink roomy(encoded.size(), at_offsets);
        EXPECT_EQ(encode_in_parallel(codes, ranges, input.descriptor(), roomy).status,
                  coding_status::done);
        EXPECT_TRUE(roomy.holds_parts_of(encoded, true));
    }
}

// A text rewritten, at its length, into one whose codes are far longer: the writing stops at
// the first buffer past what the range's counts promise, and nothing goes past the length that
// the counts give the whole encoding, on several threads and on one.
TEST(parallel_coder, a_changed_input_is_never_written_past_what_its_counts_promise) {
    const huffman_tree root = tree_with_a_long_space();
    std::map<char, std::string> store;
    const symbol_codes codes = codes_from(root.get(), store);
    const std::string text(std::size_t{2} << 20, 'z');
    const std::size_t promised = encode_one_by_one(text, codes).size();
    const memory_file counted(text);
    const memory_file changed(std::string(text.size(), '.'));  // each the space's 26 characters
    for (const parallel_shape shape : {parallel_shape{2, 1 << 20}, parallel_shape{1, 1 << 20}}) {
        symbol_counts counts;
        counted_ranges ranges;
        ASSERT_TRUE(count_in_parallel(counted.descriptor(), shape, counts, ranges));
        for (const bool at_offsets : {false, true}) {
            full_sink output(std::size_t{1} << 30, at_offsets);
            EXPECT_EQ(encode_in_parallel(codes, ranges, changed.descriptor(), output).status,
                      coding_status::input_changed);
            EXPECT_LE(output.farthest(), promised) << shape.threads << at_offsets;
        }
    }
}

// A sink that lingers in each call and keeps the most calls that were ever in it at once: the
// encoded file's bytes are taken one call at a time, which a new file (its length updated by
// each call, and the page cache's lock taken by each write) relies on.
class lingering_sink final : public byte_sink {
  public:
    explicit lingering_sink(bool at_offsets) : text_(at_offsets) {}
    bool take(std::span<const char> bytes) override {
        return linger([&] { return text_.take(bytes); });
    }
    bool takes_at_offsets() const override { return text_.takes_at_offsets(); }
    bool take_at(std::uint64_t offset, std::span<const char> bytes) override {
        return linger([&] { return text_.take_at(offset, bytes); });
    }
    int most_at_once() const { return most_.load(); }
    const std::string& text() const { return text_.text(); }

  private:
    template <class Take>
    bool linger(const Take& take) {
        const int now = ++inside_;
        for (int most = most_.load(); now > most && !most_.compare_exchange_weak(most, now);) {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const bool taken = take();
        --inside_;
        return taken;
    }
    string_sink text_;
    std::atomic<int> inside_{0};
    std::atomic<int> most_{0};
};

TEST(parallel_coder, the_sink_takes_one_call_at_a_time_from_every_thread) {
    const huffman_tree root = tree_with_a_long_space();
    std::map<char, std::string> store;
    const symbol_codes codes = codes_from(root.get(), store);
    // Full stops, coded as the long-coded space: every range and unit fills several buffers.
    const std::string text(std::size_t{1} << 20, '.');
    const std::string encoded = encode_one_by_one(text, codes);
    const memory_file input(text);
    for (const parallel_shape shape : {parallel_shape{2, 1 << 17}, parallel_shape{8, 1 << 16}}) {
        symbol_counts counts;
        counted_ranges ranges;
        ASSERT_TRUE(count_in_parallel(input.descriptor(), shape, counts, ranges));
        for (const bool at_offsets : {false, true}) {
            lingering_sink output(at_offsets);
            ASSERT_EQ(encode_in_parallel(codes, ranges, input.descriptor(), output).status,
                      coding_status::done);
            EXPECT_TRUE(output.text() == encoded) << shape.threads << at_offsets;
            EXPECT_EQ(output.most_at_once(), 1)
                << shape.threads << (at_offsets ? " at offsets" : "");
        }
    }
}

}  // namespace
}  // namespace huffman
