// SPDX-License-Identifier: MIT
// pair_encoder.h -- the encoding loop: input characters to code characters, two at a time.
//
// A table of every pair of symbols holds their two codes one after the other, so that one
// lookup and one fixed-size move cover two input characters, and the output then advances by
// the pair's true length. Its literal form, each character's code appended in turn, is
// encode_one_by_one in tests/reference_coder.h; the two must give the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "alphabet.h"
#include "huffman_codes.h"

namespace huffman {

constexpr std::size_t pair_row = 32;  // alphabet_size + 1 positions, rounded up to a power of 2
// Room for two of the longest codes, rounded so that a slot and its length fill one 64-byte
// cache line: no lookup then touches two lines.
constexpr std::size_t pair_slot = 56;
static_assert(alphabet_size + 1 <= static_cast<int>(pair_row));
static_assert(2 * std::size_t{longest_code} <= pair_slot);
static_assert(pair_row * pair_row * 64 <= 65536, "a slot's offset fits 16 bits");

struct pair_codes {
    struct alignas(64) slot {
        char bits[pair_slot];
        std::uint8_t length;
    };
    slot pairs[pair_row * pair_row];  // [first * pair_row + second]; second alphabet_size: none
    std::uint8_t position[256];       // fold_for_encode's symbol of each byte, by alphabet_position
    // The byte offset into pairs of the slot of every two bytes, the first in the low byte of
    // the index: the loop finds a slot with one load of the two bytes and one of the offset,
    // where an offset per byte took two of each and an add (a fifth slower). The offsets of a
    // text's pairs are a few of the table's lines, which stay in the cache.
    std::uint16_t pair_offset[256 * 256];
};

// The pair table of a store's codes; a symbol without a code writes nothing.
std::unique_ptr<const pair_codes> codes_by_pair(const symbol_codes& codes);

// The most that encode_block writes for `characters` input characters, including the slack of
// its fixed-size moves.
constexpr std::size_t encoded_bound(std::size_t characters) {
    return (characters / 2 + 1) * pair_slot;
}

// The encoding loops hand encode_block pieces of this many characters: small enough that their
// codes fit in a few pages of a buffer, large enough that the test of the room left between two
// pieces costs nothing.
constexpr std::size_t encode_piece = 4096;

// Writes the codes of `block`'s characters, folded by fold_for_encode, at `out` and returns
// the end of what it wrote. `out` must have room for encoded_bound(block.size()) bytes; the
// bytes between the end and that bound are scratch.
char* encode_block(std::span<const unsigned char> block, const pair_codes& table, char* out);

}  // namespace huffman
