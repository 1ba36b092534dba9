// input_text.cpp -- counting the symbols of the input text.
//
// Counting runs once per input byte, so it does not fold each character: it keeps a histogram
// of the 256 byte values, which stays exact for any length, and folds the histogram once at
// the end. The order in which symbols first appear, which decides the shape of treecoder's
// search tree, is recovered by scanning again only the few blocks that hold a symbol not seen
// before.
#include "input_text.h"

#include <array>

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
// value, common in text, proceed without waiting on the previous increment.
void add_to_histogram(std::span<const unsigned char> block, byte_histogram& histogram) {
    std::array<std::array<std::uint32_t, 256>, 4> lanes{};
    static_assert(io_block_size <= UINT32_MAX, "a lane counts at most one block");
    std::size_t i = 0;
    for (; i + 4 <= block.size(); i += 4) {
        ++lanes[0][block[i]];
        ++lanes[1][block[i + 1]];
        ++lanes[2][block[i + 2]];
        ++lanes[3][block[i + 3]];
    }
    for (; i < block.size(); ++i) {
        ++lanes[0][block[i]];
    }
    for (std::size_t value = 0; value < 256; ++value) {
        histogram[value] += std::uint64_t{lanes[0][value]} + lanes[1][value] + lanes[2][value] +
                            lanes[3][value];
    }
}

// True when a byte value counted in `now` but not in `before` folds to a symbol not yet seen.
bool has_new_symbol(const byte_histogram& before, const byte_histogram& now,
                    const bool (&seen)[alphabet_size]) {
    for (std::size_t value = 0; value < 256; ++value) {
        if (before[value] == 0 && now[value] != 0 && count_fold[value] &&
            !seen[alphabet_position(*count_fold[value])]) {
            return true;
        }
    }
    return false;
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
        if (counts.num_seen == alphabet_size || !has_new_symbol(before, histogram, seen)) {
            return;
        }
        for (const unsigned char character : block) {
            const std::optional<char> symbol = count_fold[character];
            if (symbol && !seen[alphabet_position(*symbol)]) {
                seen[alphabet_position(*symbol)] = true;
                counts.first_seen[counts.num_seen++] = *symbol;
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
