// SPDX-License-Identifier: MIT
// reference_coder.h -- counting, encoding and decoding read literally, one character at a
// time: the slow and obviously right forms that the fast block-wise loops must equal.
//
// The fast forms say which of these they equal: count_block and count_symbols
// (input_text.h) equal count_one_by_one, encode_block and encode_text (pair_encoder.h,
// encoded_file.h) encode_one_by_one, decode_block and decode_text (code_decoder.h,
// encoded_file.h) decode_one_by_one, and the parallel passes (parallel_coder.h) the
// sequential ones. The tests hold them against each other, and the benchmarks measure the
// fast forms against these.
#pragma once

#include <optional>
#include <string>

#include "huffman_codes.h"
#include "input_text.h"

namespace huffman {

// The counting frame: every character folded on its own, first appearances as they come.
inline symbol_counts count_one_by_one(const std::string& text) {
    symbol_counts counts;
    for (const char c : text) {
        if (const std::optional<char> symbol = fold_for_count(static_cast<unsigned char>(c))) {
            if (counts.occurrence[alphabet_position(*symbol)]++ == 0) {
                counts.first_seen[counts.num_seen++] = *symbol;
            }
        }
    }
    return counts;
}

// The encoded text: each character's code under fold_for_encode, nothing for a symbol without one.
inline std::string encode_one_by_one(const std::string& text, const symbol_codes& codes) {
    std::string encoded;
    for (const char c : text) {
        const char* const code =
            codes.code[alphabet_position(fold_for_encode(static_cast<unsigned char>(c)))];
        if (code != nullptr) {
            encoded += code;
        }
    }
    return encoded;
}

// The decoded text: every character read joins the pending ones, and the whole pending string
// is walked from the root again; 99 pending characters that complete no code are dropped, so
// that the buffer is never written past. A NUL read from the file is taken as '1', like every
// other character but '0', so that it does not end the pending string and hide the
// characters after it.
inline std::string decode_one_by_one(const std::string& encoded, const huffman_node* root) {
    std::string decoded;
    char bits[code_buffer_size] = {};
    int num_bits = 0;
    for (const char c : encoded) {
        bits[num_bits++] = c == '\0' ? '1' : c;
        bits[num_bits] = '\0';
        const char letter = decode_bits(root, bits, 0);
        if (letter != 0 || num_bits == code_buffer_size - 1) {
            if (letter != 0) {
                decoded += letter;
            }
            num_bits = 0;
            bits[0] = '\0';
        }
    }
    return decoded;
}

}  // namespace huffman
