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

void collect_paths(const huffman_node* node, std::string& path, std::vector<std::string>& paths) {
    if (node != nullptr && node->letter == 0) {
        paths.push_back(path);
        for (const char bit : {'0', '1'}) {
            path.push_back(bit);
            collect_paths(bit == '0' ? node->left : node->right, path, paths);
            path.pop_back();
        }
    }
}

}  // namespace

std::size_t inner_nodes(const huffman_node* root) {
    std::vector<const huffman_node*> inner;
    collect_inner_nodes(root, inner);
    return inner.size();
}

std::vector<std::string> state_paths(const huffman_node* root) {
    std::vector<std::string> paths;
    std::string path;
    collect_paths(root, path, paths);  // in the pre-order of collect_inner_nodes
    return paths;
}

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
    const std::size_t states = machine.by_bit.size();
    machine.steps.resize(states * 256);
    machine.symbols.resize(states * 256);
    for (std::size_t state = 0; state < states; ++state) {
        for (std::size_t bits = 0; bits < 256; ++bits) {
            byte_step& step = machine.steps[state * 256 + bits];
            std::array<char, 8>& symbols = machine.symbols[state * 256 + bits];
            symbols.fill(0);
            std::size_t at = state;
            for (std::size_t k = 0; k < 8; ++k) {
                const bit_step& one = machine.by_bit[at][(bits >> k) & 1];
                if (one.symbol != 0) {
                    symbols[step.count++] = one.symbol;
                }
                at = one.next;
            }
            step.next = static_cast<decoder_state>(at);
            step.next_row = static_cast<std::uint16_t>(at * 256);
        }
    }
    return machine;
}

namespace {

// One lane of decoding: eight characters a step from `row`, the state's first step.
struct lane {
    const unsigned char* text;
    char* end;
    std::size_t row;
};

inline void step(const decoder& machine, lane& at) {
    const std::size_t index = at.row + pack_bits(at.text);
    const byte_step next = machine.steps[index];
    std::memcpy(at.end, machine.symbols[index].data(), 8);
    at.end += next.count;
    at.row = next.next_row;
    at.text += 8;
}

// The characters left after the whole steps, one at a time.
decoded_block finish_by_bit(std::span<const unsigned char> rest, const decoder& machine,
                            decoder_state state, char* end) {
    for (const unsigned char c : rest) {
        const bit_step& one = machine.by_bit[state][c != '0'];
        if (one.symbol != 0) {
            *end++ = one.symbol;
        }
        state = one.next;
    }
    return {end, state};
}

// How many steps of the second half are decoded from the root with their states recorded, for
// the join: a prefix code falls into step with the true decoding within a few dozen characters.
constexpr std::size_t recorded_steps = 64;
// Below this many steps a half would not repay the join.
constexpr std::size_t least_half_steps = 512;

}  // namespace

decoded_block decode_block(std::span<const unsigned char> block, const decoder& machine,
                           decoder_state state, char* out) {
    const std::size_t whole = block.size() / 8;
    if (whole < 2 * least_half_steps) {
        lane at{block.data(), out, std::size_t{state} * 256};
        for (std::size_t k = 0; k < whole; ++k) {
            step(machine, at);
        }
        return finish_by_bit(block.subspan(whole * 8), machine,
                             static_cast<decoder_state>(at.row / 256), at.end);
    }
    // The first half from the true state, the second from the root, a step of each in turn.
    const std::size_t first_steps = whole / 2;
    const std::size_t second_steps = whole - first_steps;
    lane first{block.data(), out, std::size_t{state} * 256};
    char* const second_out = out + first_steps * 8 + 8;
    lane second{block.data() + first_steps * 8, second_out, 0};
    std::array<std::uint16_t, recorded_steps> rows{};
    std::array<std::uint32_t, recorded_steps> counts{};
    for (std::size_t k = 0; k < recorded_steps; ++k) {
        step(machine, first);
        step(machine, second);
        rows[k] = static_cast<std::uint16_t>(second.row);
        counts[k] = static_cast<std::uint32_t>(second.end - second_out);
    }
    for (std::size_t k = recorded_steps; k < first_steps; ++k) {
        step(machine, first);
        step(machine, second);
    }
    if (second_steps > first_steps) {
        step(machine, second);
    }
    // The join: the second half decoded again from the first's true end state until the two
    // decodings are in the same state after the same step; from there on they are the same.
    // A first half that ended at the root has nothing to join: the second was decoded truly.
    char head[8 * recorded_steps + 8];
    lane again{block.data() + first_steps * 8, head, first.row};
    std::size_t met = 0;  // the steps after which they met
    bool in_step = first.row == 0;
    for (std::size_t k = 0; k < recorded_steps && !in_step; ++k) {
        step(machine, again);
        in_step = again.row == rows[k];
        met = k + 1;
    }
    const auto head_size = static_cast<std::size_t>(again.end - head);
    const std::span<const unsigned char> tail = block.subspan(whole * 8);
    if (!in_step) {
        // Never in step within the recorded steps (codes of one length, say): the rest of the
        // second half is decoded on from the true state, over its speculative symbols.
        std::memcpy(first.end, head, head_size);
        lane rest{again.text, first.end + head_size, again.row};
        for (std::size_t k = recorded_steps; k < second_steps; ++k) {
            step(machine, rest);
        }
        return finish_by_bit(tail, machine, static_cast<decoder_state>(rest.row / 256), rest.end);
    }
    const std::size_t skipped = met == 0 ? 0 : counts[met - 1];
    const std::size_t kept = static_cast<std::size_t>(second.end - second_out) - skipped;
    std::memmove(first.end + head_size, second_out + skipped, kept);
    std::memcpy(first.end, head, head_size);
    return finish_by_bit(tail, machine, static_cast<decoder_state>(second.row / 256),
                         first.end + head_size + kept);
}

}  // namespace huffman
