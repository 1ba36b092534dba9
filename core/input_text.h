// input_text.h -- the input text and the two rules that fold its characters to symbols.
//
// The input is read twice in a run, each time from its start: once to count, with
// fold_for_count, and once to encode, with fold_for_encode. Counting skips the characters
// that are neither letters nor one of the four marks that count as a space; encoding turns
// them into spaces, so that every character read yields one symbol.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>

#include "alphabet.h"

constexpr char input_file_name[] = "IronHeel.txt";
constexpr char input_failure_message[] = "Failed to IronHeel.txt\n";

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

struct file_closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using unique_file = std::unique_ptr<std::FILE, file_closer>;

// Files are streamed in blocks of this size: large enough that a call costs nothing per
// byte, small enough that a block stays in the processor's cache between the read that fills
// it and the loop that goes over it, and that memory stays a few MiB whatever the input.
constexpr std::size_t io_block_size = std::size_t{256} << 10;

// Hands the open `file` to `consume` as a series of blocks (std::span<const unsigned char>)
// in file order, from where it stands to its end. Returns false when a read fails; a read
// error never passes for the end of the file.
template <class Consume>
bool for_each_block(std::FILE* file, Consume&& consume) {
    // Not cleared first: only what fread fills is ever read.
    const auto buffer = std::make_unique_for_overwrite<unsigned char[]>(io_block_size);
    std::size_t got = 0;
    do {
        got = std::fread(buffer.get(), 1, io_block_size, file);
        if (got > 0) {
            consume(std::span<const unsigned char>(buffer.get(), got));
        }
    } while (got == io_block_size);
    return std::ferror(file) == 0;
}

// The counts of the input's symbols under fold_for_count.
struct symbol_counts {
    std::int64_t occurrence[alphabet_size] = {};  // by alphabet_position
    char first_seen[alphabet_size] = {};  // the symbols that occur, in order of first appearance
    int num_seen = 0;
};

// The counting frame that both programs share: opens "IronHeel.txt" in the working directory,
// reads it to its end and counts every symbol that fold_for_count keeps. Returns false, with
// the failure message printed on `console`, when the file cannot be opened or a read fails.
[[nodiscard]] bool count_symbols(symbol_counts& counts, std::FILE* console);
