// SPDX-License-Identifier: MIT
// huffman_codes.h -- reading codes off the Huffman tree.
//
// A code is the path from the root to a symbol's leaf: '0' for a step to `left`, '1' for a
// step to `right`, closed by a NUL. Only leaves carry symbols, so no code begins another.
#pragma once

#include "huffman_tree.h"

namespace huffman {

// Every buffer that receives a code holds this many characters. A tree of 27 leaves is at most
// 26 levels deep, so a code never needs more than 26 characters and the NUL.
constexpr int code_buffer_size = 100;
constexpr int longest_code = alphabet_size - 1;
static_assert(longest_code < code_buffer_size);

// Finds the leaf of `letter` below `node` (never nullptr) and writes its path into `code`,
// position `depth` belonging to `node`. Characters are written only on the way back from a
// successful search, so a failed search leaves `code` exactly as it was. The left subtree is
// searched first. Returns true when the leaf was found.
bool find_code(const huffman_node* node, char letter, char* code, int depth);

// Walks `bits` (closed by a NUL) from position `position` down from `node`: '0' goes `left`,
// any other character `right`. Gives the letter of the node where the string ends: a symbol
// when the string is exactly a code, 0 when it stops at an inner node, runs past a leaf, or
// `node` is nullptr. The literal decoder walks the pending characters with it after each one;
// the fast decoder (code_decoder.h) must print what that walk prints.
char decode_bits(const huffman_node* node, const char* bits, int position);

// The code of every symbol as a store holds it, by alphabet_position; nullptr for a symbol
// that has no code (treecoder has none for a symbol that was never counted).
struct symbol_codes {
    const char* code[alphabet_size] = {};
};

}  // namespace huffman
