// SPDX-License-Identifier: MIT
// pair_encoder.cpp -- building the table of symbol pairs and running the encoding loop.
#include "pair_encoder.h"

#include <bit>
#include <cstring>
#include <string_view>

#include "input_text.h"

namespace huffman {

namespace {

constexpr int no_symbol = alphabet_size;  // the second of the pair at an odd end

// One 16-byte move covers most pairs of a text; the longer ones are rare enough that the
// branch is nearly always predicted.
constexpr std::size_t short_pair = 16;

// Appends a pair's codes at `end` and returns the new end. Writes up to pair_slot bytes.
char* append_pair(char* end, const pair_codes::slot& slot) {
    std::memcpy(end, slot.bits, short_pair);
    if (slot.length > short_pair) [[unlikely]] {
        std::memcpy(end + short_pair, slot.bits + short_pair, pair_slot - short_pair);
    }
    return end + slot.length;
}

}  // namespace

std::unique_ptr<const pair_codes> codes_by_pair(const symbol_codes& codes) {
    auto table = std::make_unique<pair_codes>();
    for (int character = 0; character < 256; ++character) {
        table->position[character] =
            static_cast<std::uint8_t>(alphabet_position(fold_for_encode(character)));
    }
    for (std::size_t pair = 0; pair < 256 * 256; ++pair) {
        const std::size_t slot =
            table->position[pair & 0xff] * pair_row + table->position[pair >> 8];
        table->pair_offset[pair] = static_cast<std::uint16_t>(slot * sizeof(pair_codes::slot));
    }
    const auto code_of = [&](int position) -> std::string_view {
        const char* const code = position == no_symbol ? nullptr : codes.code[position];
        return code != nullptr ? code : "";
    };
    for (int first = 0; first <= no_symbol; ++first) {
        for (int second = 0; second <= no_symbol; ++second) {
            pair_codes::slot& slot = table->pairs[static_cast<std::size_t>(first) * pair_row +
                                                  static_cast<std::size_t>(second)];
            const std::string_view a = code_of(first);
            const std::string_view b = code_of(second);
            std::memcpy(slot.bits, a.data(), a.size());
            std::memcpy(slot.bits + a.size(), b.data(), b.size());
            slot.length = static_cast<std::uint8_t>(a.size() + b.size());
        }
    }
    return table;
}

char* encode_block(std::span<const unsigned char> block, const pair_codes& table, char* out) {
    char* end = out;
    std::size_t i = 0;
    // Eight characters are loaded at once and taken apart in registers, the first in the
    // lowest byte.
    const auto* const pairs = reinterpret_cast<const unsigned char*>(table.pairs);
    const auto pair_at = [&](std::uint64_t word, int shift) -> const pair_codes::slot& {
        return *reinterpret_cast<const pair_codes::slot*>(
            pairs + table.pair_offset[(word >> shift) & 0xffff]);
    };
    for (; std::endian::native == std::endian::little && i + 8 <= block.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, block.data() + i, sizeof word);
        end = append_pair(end, pair_at(word, 0));
        end = append_pair(end, pair_at(word, 16));
        end = append_pair(end, pair_at(word, 32));
        end = append_pair(end, pair_at(word, 48));
    }
    for (; i + 2 <= block.size(); i += 2) {
        end = append_pair(
            end, table.pairs[table.position[block[i]] * pair_row + table.position[block[i + 1]]]);
    }
    if (i < block.size()) {
        end = append_pair(end, table.pairs[table.position[block[i]] * pair_row + no_symbol]);
    }
    return end;
}

}  // namespace huffman
