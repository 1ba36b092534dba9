// SPDX-License-Identifier: MIT
// code_table.cpp -- copying a store's codes and working out their lengths.
#include "code_table.h"

#include <cstring>

namespace huffman {

// Copies a store's codes into buffers of its own, from which view lends pointers and both
// encoded_length overloads work out an encoding's size without producing it.
symbol_codes code_table::view() const {
    symbol_codes codes;
    for (int position = 0; position < alphabet_size; ++position) {
        // Null marks a symbol without a code; an empty string could not, since a text's only
        // symbol has an empty code.
        codes.code[position] = present[position] ? code[position] : nullptr;
    }
    return codes;
}

code_table table_of(const symbol_codes& codes) {
    code_table table;
    for (int position = 0; position < alphabet_size; ++position) {
        if (const char* const code = codes.code[position]; code != nullptr) {
            // The buffer starts zeroed and its last byte is never written, so the copy stays
            // terminated.
            std::strncpy(table.code[position], code, code_buffer_size - 1);
            table.present[position] = true;
        }
    }
    for (std::size_t value = 0; value < table.byte_lengths.size(); ++value) {
        const int position = alphabet_position(fold_for_encode(static_cast<int>(value)));
        // Needs the codes copied above; an absent symbol's zeroed buffer gives 0.
        table.byte_lengths[value] = std::strlen(table.code[position]);
    }
    return table;
}

std::uint64_t encoded_length(const symbol_counts& counts, std::uint64_t characters,
                             const code_table& table) {
    std::uint64_t counted = 0;
    std::uint64_t length = 0;
    for (int position = 1; position < alphabet_size; ++position) {
        const auto count = static_cast<std::uint64_t>(counts.occurrence[position]);
        length += count * std::strlen(table.code[position]);
        counted += count;
    }
    // With 10 characters and 6 counted from position 1 up, the other 4 take the space's code.
    // `characters` below `counted` would wrap around.
    const std::uint64_t as_space = characters - counted;
    return length + as_space * std::strlen(table.code[alphabet_position(space_symbol)]);
}

std::uint64_t encoded_length(const std::array<std::uint64_t, 256>& histogram,
                             const code_table& table) {
    std::uint64_t length = 0;
    for (std::size_t value = 0; value < histogram.size(); ++value) {
        length += histogram[value] * table.byte_lengths[value];
    }
    return length;
}

}  // namespace huffman
