// SPDX-License-Identifier: MIT
// alphabet.h -- the 27 symbols that the coders work on: the space and 'A' to 'Z'.
//
// A symbol is held as its character. No symbol is the character 0, which the Huffman tree
// uses to mark an inner node.
#pragma once

namespace huffman {

constexpr int alphabet_size = 27;  // the space and 'A' to 'Z'
constexpr char space_symbol = ' ';

// The position of a symbol in character-code order: the space 0, 'A' 1, ..., 'Z' 26.
constexpr int alphabet_position(char symbol) {
    return symbol == space_symbol ? 0 : symbol - 'A' + 1;
}

// The symbol at a position in character-code order; the inverse of alphabet_position.
constexpr char alphabet_symbol(int position) {
    return position == 0 ? space_symbol : static_cast<char>('A' + position - 1);
}

static_assert(alphabet_position(alphabet_symbol(26)) == 26 && alphabet_symbol(26) == 'Z');

}  // namespace huffman
