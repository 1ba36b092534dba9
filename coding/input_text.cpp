// SPDX-License-Identifier: MIT
// input_text.cpp -- counting the symbols of the input text.
//
// Counting runs once per input byte, so it does not fold each character: it keeps a histogram
// of the 256 byte values and folds the histogram once at the end. The order in which symbols
// first appear, which decides the shape of treecoder's search tree, is recovered by scanning
// again only the few blocks that hold a symbol not seen before, and those only as far as
// their last first appearance. The literal form, one folded character at a time, is
// count_one_by_one in tests/reference_coder.h.
#include "input_text.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "block_stream.h"

namespace huffman {

namespace {

using byte_histogram = std::array<std::uint64_t, 256>;

constexpr std::array<std::optional<char>, 256> count_fold = [] {
    std::array<std::optional<char>, 256> fold{};
    for (int character = 0; character < 256; ++character) {
        fold[static_cast<std::size_t>(character)] = fold_for_count(character);
    }
    return fold;
}();

// Adds the bytes of `block` to `histogram`. Separate tallies let runs of one byte value,
// common in text, proceed without waiting on the previous increment; sixteen bytes are loaded
// at once, as two words taken apart in registers, and spread over eight tallies (8 KiB, well
// inside the first-level cache; sixteen measured slower). A tally of 32 bits holds any
// block: the block is cut into pieces no larger than that.
constexpr std::size_t lane_count = 8;

void add_to_histogram(std::span<const unsigned char> block, byte_histogram& histogram) {
    constexpr std::size_t largest_piece = std::size_t{1} << 30;
    for (std::size_t start = 0; start < block.size(); start += largest_piece) {
        const std::span<const unsigned char> piece =
            block.subspan(start, std::min(largest_piece, block.size() - start));
        std::array<std::array<std::uint32_t, 256>, lane_count> lanes{};
        std::size_t i = 0;
        for (; i + 16 <= piece.size(); i += 16) {
            std::uint64_t low;
            std::uint64_t high;
            std::memcpy(&low, piece.data() + i, sizeof low);
            std::memcpy(&high, piece.data() + i + 8, sizeof high);
            for (std::size_t k = 0; k < 8; ++k) {
                ++lanes[k % lane_count][(low >> (8 * k)) & 0xff];
                ++lanes[(k + 8) % lane_count][(high >> (8 * k)) & 0xff];
            }
        }
        for (; i < piece.size(); ++i) {
            ++lanes[0][piece[i]];
        }
        for (std::size_t value = 0; value < 256; ++value) {
            for (const std::array<std::uint32_t, 256>& lane : lanes) {
                histogram[value] += lane[value];
            }
        }
    }
}

// The number of symbols not seen yet that the bytes counted in `now` but not in `before` fold to.
int count_new_symbols(const byte_histogram& before, const byte_histogram& now,
                      const bool (&seen)[alphabet_size]) {
    bool is_new[alphabet_size] = {};
    int new_symbols = 0;
    for (std::size_t value = 0; value < 256; ++value) {
        if (before[value] == 0 && now[value] != 0 && count_fold[value]) {
            const int position = alphabet_position(*count_fold[value]);
            if (!seen[position] && !is_new[position]) {
                is_new[position] = true;
                ++new_symbols;
            }
        }
    }
    return new_symbols;
}

}  // namespace

void count_block(symbol_counter& counter, std::span<const unsigned char> block) {
    if (counter.num_seen == alphabet_size) {
        add_to_histogram(block, counter.histogram);
        return;
    }
    const byte_histogram before = counter.histogram;
    add_to_histogram(block, counter.histogram);
    int missing = count_new_symbols(before, counter.histogram, counter.seen);
    for (auto character = block.begin(); missing > 0; ++character) {
        const std::optional<char> symbol = count_fold[*character];
        if (symbol && !counter.seen[alphabet_position(*symbol)]) {
            counter.seen[alphabet_position(*symbol)] = true;
            counter.first_seen[counter.num_seen++] = *symbol;
            --missing;
        }
    }
}

symbol_counts counts_of(const symbol_counter& counter) {
    symbol_counts counts;
    for (std::size_t value = 0; value < 256; ++value) {
        if (count_fold[value]) {
            counts.occurrence[alphabet_position(*count_fold[value])] +=
                static_cast<std::int64_t>(counter.histogram[value]);
        }
    }
    std::memcpy(counts.first_seen, counter.first_seen, sizeof counts.first_seen);
    counts.num_seen = counter.num_seen;
    return counts;
}

namespace {

constexpr std::size_t pair_values = 256 * 256;
// A tally of 32 bits holds any count below this many pairs: the tally is settled before.
constexpr std::uint64_t most_pending_pairs = std::uint64_t{1} << 31;

}  // namespace

// Cleared by calloc, whose large blocks come as pages of zeros from the kernel: the pages of the
// pairs that a text never holds are never touched, and cost no memory.
pair_counter::pair_counter()
    : pairs_(static_cast<std::uint32_t*>(std::calloc(pair_values, sizeof(std::uint32_t)))) {
    if (!pairs_) {
        throw std::bad_alloc();
    }
}

void pair_counter::count(symbol_counter& counter, std::span<const unsigned char> block) {
    if (counter.num_seen < alphabet_size) {
        // A first appearance may still come: count_block compares whole histograms.
        settle(counter);
        count_block(counter, block);
        return;
    }
    std::uint32_t* const pairs = pairs_.get();
    while (!block.empty()) {
        if (pending_ >= most_pending_pairs) {
            settle(counter);
        }
        const auto length = static_cast<std::size_t>(
            std::min<std::uint64_t>(block.size(), 2 * (most_pending_pairs - pending_)));
        std::size_t i = 0;
        // Sixteen bytes a step, as two words whose four pairs each are taken apart in
        // registers; which byte of a pair is which does not matter, as both are added.
        for (; i + 16 <= length; i += 16) {
            std::uint64_t low;
            std::uint64_t high;
            std::memcpy(&low, block.data() + i, sizeof low);
            std::memcpy(&high, block.data() + i + 8, sizeof high);
            for (int k = 0; k < 64; k += 16) {
                ++pairs[(low >> k) & 0xffff];
                ++pairs[(high >> k) & 0xffff];
            }
        }
        pending_ += i / 2;
        for (; i < length; ++i) {
            ++counter.histogram[block[i]];
        }
        block = block.subspan(length);
    }
}

void pair_counter::settle(symbol_counter& counter) {
    if (pending_ == 0) {
        return;
    }
    std::uint32_t* const pairs = pairs_.get();
    for (std::size_t pair = 0; pair < pair_values; ++pair) {
        if (pairs[pair] != 0) {
            counter.histogram[pair & 0xff] += pairs[pair];
            counter.histogram[pair >> 8] += pairs[pair];
            pairs[pair] = 0;
        }
    }
    pending_ = 0;
}

bool count_symbols(std::FILE* input, symbol_counts& counts, progress_meter* meter) {
    symbol_counter counter;
    pair_counter pairs;
    const bool read = for_each_block(
        input, [&](std::span<const unsigned char> block) { pairs.count(counter, block); }, meter);
    pairs.settle(counter);
    counts = counts_of(counter);
    return read;
}

}  // namespace huffman
