// reference_coder.h -- counting, encoding and decoding read literally, one character at a
// time, as the slow and obviously right forms that the fast block-wise loops are tested
// against; and the stages of each store run on a text in memory.
#pragma once

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "huffman_codes.h"
#include "input_text.h"
#include "encoded_file.h"
#include "memory_streams.h"

namespace huffman {

// Walks `bits` from position `position` down from `node`: '0' goes `left`, any other character
// `right`. Gives the letter of the node where the string ends: a symbol when the string is
// exactly a code, 0 when it stops at an inner node, runs past a leaf or `node` is nullptr.
inline char decode_bits(const huffman_node* node, const char* bits, int position) {
    if (node == nullptr) {
        return 0;
    }
    if (bits[position] == '\0') {
        return node->letter;
    }
    const huffman_node* const next = bits[position] == '0' ? node->left : node->right;
    return decode_bits(next, bits, position + 1);
}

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

// The counts of a text in memory, by the fast counting loop.
inline symbol_counts counts_of_text(const std::string& text) {
    symbol_counts counts;
    const unique_file input = memory_input(text);
    if (!input || !count_symbols(input.get(), counts)) {
        std::abort();
    }
    return counts;
}

// The encoded text of `text` in memory, by the fast encoder.
inline std::string encode_in_memory(const std::string& text, const symbol_codes& codes) {
    const unique_file input = memory_input(text);
    memory_output encoded;
    if (!input || encode_text(codes, input.get(), encoded.stream()).status != coding_status::done) {
        std::abort();
    }
    return encoded.text();
}

// The printed decoding of `encoded` in memory, by the fast decoder, without its line end.
inline std::string decode_in_memory(const std::string& encoded, const huffman_node* root) {
    const unique_file input = memory_input(encoded);
    memory_output decoded;
    if (!input || !decode_text(root, input.get(), decoded.stream())) {
        std::abort();
    }
    std::string text = decoded.text();
    text.pop_back();
    return text;
}

}  // namespace huffman
