// SPDX-License-Identifier: MIT
// huffman_codes.cpp -- the code search over the Huffman tree, and the walk of a code string.
#include "huffman_codes.h"

#include <cassert>

namespace huffman {

bool find_code(const huffman_node* node, char letter, char* code, int depth) {
    assert(node != nullptr && depth < code_buffer_size);
    if (node->letter != 0) {
        if (node->letter != letter) {
            return false;
        }
        code[depth] = '\0';
        return true;
    }
    if (find_code(node->left, letter, code, depth + 1)) {
        code[depth] = '0';
        return true;
    }
    if (find_code(node->right, letter, code, depth + 1)) {
        code[depth] = '1';
        return true;
    }
    return false;
}

char decode_bits(const huffman_node* node, const char* bits, int position) {
    if (node == nullptr) {
        return 0;
    }
    if (bits[position] == '\0') {
        return node->letter;
    }
    return decode_bits(bits[position] == '0' ? node->left : node->right, bits, position + 1);
}

}  // namespace huffman
