// SPDX-License-Identifier: MIT
// code_decoder.h -- the decoding loop: code characters back to symbols, eight at a time.
//
// The Huffman tree runs as a state machine over its inner nodes, with a table that takes eight
// code characters per step, so that the loop neither walks the pending characters again after
// each one nor branches on every bit. Each step waits for the one before it (its state picks
// the row of the next), so the loop's speed is the latency of that one load: the steps of a
// tree of 27 symbols are kept apart from their symbols, 26 KiB that stay in the first-level
// cache, and a long block is decoded as two halves at once, the second from the root, as the
// parallel decoder decodes its chunks (parallel_coder.h), and joined where the two decodings
// meet. Its literal form, which appends each character to a
// pending string and walks that string from the root again, is decode_one_by_one in
// tests/reference_coder.h; the two must print the same symbols for any file, even one that
// the encoder did not write. The literal form drops 99 pending characters that complete no
// code; the machine needs no such rule, since it keeps no pending characters, and it prints
// the same: a tree of two leaves or more completes a code within its height, and a tree of
// fewer completes none.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "huffman_tree.h"

namespace huffman {

// State k is the k-th inner node in pre-order, so the root is state 0. A tree without inner
// nodes (no tree, or one leaf) completes no code whatever the file holds; it becomes a single
// state that never moves.
using decoder_state = std::uint8_t;

// One code character from a state: the symbol it completes (0 for none), and the next state.
struct bit_step {
    char symbol = 0;
    decoder_state next = 0;
};

// Eight characters from a state: how many symbols they complete, and the state they end in,
// also as the index of its first step, so that the loop goes from step to step with one load.
struct byte_step {
    std::uint16_t next_row = 0;  // next * 256
    std::uint8_t count = 0;
    decoder_state next = 0;
};

// The machine: steps[state * 256 + bits], bit k of `bits` being character k, and the symbols
// of each step, in order, at the same index.
struct decoder {
    std::vector<std::array<bit_step, 2>> by_bit;
    std::vector<byte_step> steps;
    std::vector<std::array<char, 8>> symbols;
};

// The machine of the tree below `root`, which may be nullptr and has at most 256 inner nodes
// (a tree of 27 leaves has 26).
decoder make_decoder(const huffman_node* root);

// How many inner nodes the tree below `root` has.
std::size_t inner_nodes(const huffman_node* root);

// The code characters that lead from the root to each state of make_decoder(root), by state:
// the code read so far, when decoding stands in that state.
std::vector<std::string> state_paths(const huffman_node* root);

// The most that decode_block writes for `characters` code characters: one symbol per
// character, and the fixed-size moves of the last step of each half.
constexpr std::size_t decoded_bound(std::size_t characters) { return characters + 16; }

struct decoded_block {
    char* end;            // the end of the symbols written
    decoder_state state;  // where the next block goes on
};

// Decodes `block` from `state`, writing its symbols at `out`, which must have room for
// decoded_bound(block.size()) bytes. Any character but '0' counts as '1'.
decoded_block decode_block(std::span<const unsigned char> block, const decoder& machine,
                           decoder_state state, char* out);

}  // namespace huffman
