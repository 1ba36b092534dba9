// input_text.cpp -- counting the symbols of the input text.
//
// Counting runs once per input byte, so it does not fold each character: it keeps a histogram
// of the 256 byte values, which stays exact for any length, and folds the histogram once at
// the end. The order in which symbols first appear, which decides the shape of treecoder's
// search tree, is recovered by scanning again only the few blocks that hold a symbol not seen
// before.
#include "input_text.h"

#include <array>
#include <cstring>

namespace {

using byte_histogram = std::array<std::uint64_t, 256>;

constexpr std::array<std::optional<char>, 256> count_fold = [] {
    std::array<std::optional<char>, 256> fold{};
    for (int character = 0; character < 256; ++character) {
        fold[static_cast<std::size_t>(character)] = fold_for_count(character);
    }
    return fold;
}();

// Adds the bytes of `block` to `histogram`. Four separate tallies let runs of one byte
// value, common in text, proceed without waiting on the previous increment; eight bytes are
// loaded at once and taken apart in registers.
void add_to_histogram(std::span<const unsigned char> block, byte_histogram& histogram) {
    std::array<std::array<std::uint32_t, 256>, 4> lanes{};
    static_assert(io_block_size <= UINT32_MAX, "a lane counts at most one block");
    std::size_t i = 0;
    for (; i + 8 <= block.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, block.data() + i, sizeof word);
        for (std::size_t k = 0; k < 8; ++k) {
            ++lanes[k % 4][(word >> (8 * k)) & 0xff];
        }
    }
    for (; i < block.size(); ++i) {
        ++lanes[0][block[i]];
    }
    for (std::size_t value = 0; value < 256; ++value) {
        histogram[value] +=
            std::uint64_t{lanes[0][value]} + lanes[1][value] + lanes[2][value] + lanes[3][value];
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

bool count_symbols(symbol_counts& counts, std::FILE* console) {
    counts = symbol_counts{};
    byte_histogram histogram{};
    bool seen[alphabet_size] = {};
    const unique_file input(std::fopen(input_file_name, "r"));
    const auto count_block = [&](std::span<const unsigned char> block) {
        const byte_histogram before = histogram;
        add_to_histogram(block, histogram);
        // The block is scanned again only as far as its last first appearance.
        int missing =
            counts.num_seen == alphabet_size ? 0 : count_new_symbols(before, histogram, seen);
        for (auto character = block.begin(); missing > 0; ++character) {
            const std::optional<char> symbol = count_fold[*character];
            if (symbol && !seen[alphabet_position(*symbol)]) {
                seen[alphabet_position(*symbol)] = true;
                counts.first_seen[counts.num_seen++] = *symbol;
                --missing;
            }
        }
    };
    if (!input || !for_each_block(input.get(), count_block)) {
        std::fputs(input_failure_message, console);
        return false;
    }
    for (std::size_t value = 0; value < 256; ++value) {
        if (count_fold[value]) {
            counts.occurrence[alphabet_position(*count_fold[value])] +=
                static_cast<std::int64_t>(histogram[value]);
        }
    }
    return true;
}
