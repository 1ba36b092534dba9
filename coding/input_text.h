// SPDX-License-Identifier: MIT
// input_text.h -- the input text: the two rules that fold its characters to symbols, and the
// counting of its symbols.
//
// The input is read twice in a run, each time from its start: once to count, with
// fold_for_count, and once to encode, with fold_for_encode. Counting skips the characters
// that are neither letters nor one of the four marks that count as a space; encoding turns
// them into spaces, so that every character read yields one symbol.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <span>

#include "alphabet.h"
#include "progress_meter.h"

namespace huffman {

// The symbol that counting makes of a character read (a byte value 0 to 255): the letter for
// 'A' to 'Z' and 'a' to 'z', the space for ' ', ',', ':' and ';', and nothing for any other
// character, which is skipped. Case folding is plain ASCII; no locale takes part.
constexpr std::optional<char> fold_for_count(int character) {
    if (character >= 'a' && character <= 'z') {
        character -= 'a' - 'A';
    }
    if (character >= 'A' && character <= 'Z') {
        return static_cast<char>(character);
    }
    if (character == ' ' || character == ',' || character == ':' || character == ';') {
        return space_symbol;
    }
    return std::nullopt;
}

// The symbol that encoding makes of a character read: the letter for 'A' to 'Z' and 'a' to
// 'z', the space for every other character.
constexpr char fold_for_encode(int character) {
    if (character >= 'a' && character <= 'z') {
        character -= 'a' - 'A';
    }
    return character >= 'A' && character <= 'Z' ? static_cast<char>(character) : space_symbol;
}

// The counts of a text's symbols under fold_for_count.
struct symbol_counts {
    std::int64_t occurrence[alphabet_size] = {};  // by alphabet_position
    char first_seen[alphabet_size] = {};  // the symbols that occur, in order of first appearance
    int num_seen = 0;
};

// Counting in progress: a histogram of the 256 byte values, which stays exact for any length
// and is folded to symbols once at the end, and the first appearances found so far.
struct symbol_counter {
    std::array<std::uint64_t, 256> histogram{};
    bool seen[alphabet_size] = {};
    char first_seen[alphabet_size] = {};
    int num_seen = 0;
};

// Counts the symbols of `block`, the text's next bytes in order, into `counter`.
void count_block(symbol_counter& counter, std::span<const unsigned char> block);

// The counts of everything counted so far.
symbol_counts counts_of(const symbol_counter& counter);

// Counts the blocks of a text as count_block does, faster once the text has shown every symbol
// (when no block can hold a first appearance): every two bytes then take one increment of a
// tally of byte pairs (256 KiB, in the second-level cache) instead of two of the histogram,
// half again as fast. What the tally holds reaches the counter's histogram at settle, which
// every pass calls before it reads the histogram; a pass counts one text, or one range, with
// one pair_counter at a time.
class pair_counter {
  public:
    pair_counter();

    // Counts `block`, the text's next bytes in order, into `counter`.
    void count(symbol_counter& counter, std::span<const unsigned char> block);
    // Adds what the tally holds to `counter`'s histogram and empties the tally.
    void settle(symbol_counter& counter);

  private:
    struct release {
        void operator()(std::uint32_t* pairs) const { std::free(pairs); }
    };
    std::unique_ptr<std::uint32_t[], release> pairs_;  // by the two bytes, the first the low

    std::uint64_t pending_ = 0;  // the pairs tallied since the last settle
};

// Counts the symbols of the open `input` from where it stands to its end, adding the bytes
// read to `meter` if there is one. Returns false when a read fails; `counts` then holds no
// meaning.
[[nodiscard]] bool count_symbols(std::FILE* input, symbol_counts& counts,
                                 progress_meter* meter = nullptr);

}  // namespace huffman
