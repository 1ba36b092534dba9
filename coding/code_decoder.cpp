// SPDX-License-Identifier: MIT
// code_decoder.cpp -- building the decoding machine and running it.
#include "code_decoder.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace huffman {

namespace {

void collect_inner_nodes(const huffman_node* node, std::vector<const huffman_node*>& inner) {
    if (node != nullptr && node->letter == 0) {
        inner.push_back(node);
        collect_inner_nodes(node->left, inner);
        collect_inner_nodes(node->right, inner);
    }
}

// The eight code characters at `text` as the index of a byte_step: bit k is set when
// character k is anything but '0'.
std::size_t pack_bits(const unsigned char* text) {
    if constexpr (std::endian::native == std::endian::little) {
        std::uint64_t word;
        std::memcpy(&word, text, sizeof word);
        // Each '0' becomes a zero byte. Then, per byte and without carries between bytes, the
        // top bit is set exactly when the byte is not zero: adding 0x7f to the low seven bits
        // reaches bit 7 when any of them is set, and the byte's own top bit is or-ed in.
        constexpr std::uint64_t low7 = 0x7f7f7f7f7f7f7f7f;
        const std::uint64_t rest = word ^ 0x3030303030303030;
        const std::uint64_t nonzero = (((rest & low7) + low7) | rest) & ~low7;
        // The multiplication gathers the eight top bits into the highest byte, in order.
        return static_cast<std::size_t>(((nonzero >> 7) * 0x0102040810204080) >> 56);
    } else {
        std::size_t bits = 0;
        for (std::size_t k = 0; k < 8; ++k) {
            bits |= std::size_t{text[k] != '0'} << k;
        }
        return bits;
    }
}

}  // namespace

decoder make_decoder(const huffman_node* root) {
    std::vector<const huffman_node*> inner;
    collect_inner_nodes(root, inner);
    decoder machine;
    machine.by_bit.resize(std::max<std::size_t>(inner.size(), 1));
    for (std::size_t state = 0; state < inner.size(); ++state) {
        for (const int bit : {0, 1}) {
            const huffman_node* const child = bit == 0 ? inner[state]->left : inner[state]->right;
            bit_step& step = machine.by_bit[state][static_cast<std::size_t>(bit)];
            if (child->letter != 0) {
                step = {child->letter, 0};
            } else {
                const auto at = std::find(inner.begin(), inner.end(), child) - inner.begin();
                step = {0, static_cast<decoder_state>(at)};
            }
        }
    }
    machine.by_byte.resize(machine.by_bit.size());
    for (std::size_t state = 0; state < machine.by_byte.size(); ++state) {
        for (std::size_t bits = 0; bits < 256; ++bits) {
            byte_step& step = machine.by_byte[state][bits];
            std::size_t at = state;
            for (std::size_t k = 0; k < 8; ++k) {
                const bit_step& one = machine.by_bit[at][(bits >> k) & 1];
                if (one.symbol != 0) {
                    step.symbols[step.count++] = one.symbol;
                }
                at = one.next;
            }
            step.next = static_cast<decoder_state>(at);
            step.next_row = static_cast<std::uint32_t>(at * sizeof(byte_row));
        }
    }
    return machine;
}

decoded_block decode_block(std::span<const unsigned char> block, const decoder& machine,
                           decoder_state state, char* out) {
    char* end = out;
    std::size_t i = 0;
    const auto* const rows = reinterpret_cast<const unsigned char*>(machine.by_byte.data());
    std::size_t row = std::size_t{state} * sizeof(byte_row);
    for (; i + 8 <= block.size(); i += 8) {
        const auto& step = *reinterpret_cast<const byte_step*>(
            rows + row + pack_bits(block.data() + i) * sizeof(byte_step));
        std::memcpy(end, step.symbols, sizeof step.symbols);
        end += step.count;
        row = step.next_row;
    }
    state = static_cast<decoder_state>(row / sizeof(byte_row));
    for (; i < block.size(); ++i) {
        const bit_step& step = machine.by_bit[state][block[i] != '0'];
        if (step.symbol != 0) {
            *end++ = step.symbol;
        }
        state = step.next;
    }
    return {end, state};
}

}  // namespace huffman
