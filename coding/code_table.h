// SPDX-License-Identifier: MIT
// code_table.h -- the codes of a run, copied out of the store once, and their lengths.
//
// Every pass and view of a run reads the same codes: the encoder and its table of pairs, the
// parallel passes and their checks of each range's length, the size of the new encoded file,
// the figures of the summary. They are copied from the store once its codes are assigned, so
// that nothing reads the store again, and the lengths are worked out here once for all of them.
#pragma once

#include <array>
#include <cstdint>

#include "alphabet.h"
#include "huffman_codes.h"
#include "input_text.h"

namespace huffman {

struct code_table {
    char code[alphabet_size][code_buffer_size] = {};  // by alphabet_position
    bool present[alphabet_size] = {};                 // the symbol has a code
    // The length of the code that the encoder writes for each byte value (fold_for_encode's
    // symbol); 0 for a symbol without a code, which writes nothing.
    std::array<std::uint64_t, 256> byte_lengths{};

    // The codes as the coding loops take them: pointers into this table, valid while it lives.
    symbol_codes view() const;
};

// A table of the codes that `codes` points to.
code_table table_of(const symbol_codes& codes);

// The length of the encoding of a text of `characters` characters with those counts: each
// counted symbol's code, and the space's for every character that counting skipped, since
// encoding turns it into a space.
std::uint64_t encoded_length(const symbol_counts& counts, std::uint64_t characters,
                             const code_table& table);

// The length of the encoding of the bytes that `histogram` counts.
std::uint64_t encoded_length(const std::array<std::uint64_t, 256>& histogram,
                             const code_table& table);

}  // namespace huffman
