// reference_coder.h -- the encoder and decoder read literally, one character at a time, as
// the slow and obviously right forms that the fast block-wise ones are tested against.
#pragma once

#include <cstring>
#include <string>

#include "encoded_file.h"
#include "huffman_codes.h"
#include "input_text.h"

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
// is walked from the root again; 99 pending characters that complete no code are dropped. A
// NUL read from the file is taken as '1', like every other character but '0', so that it does
// not end the pending string and hide the characters after it.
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
