// huffman_codes.cpp -- the code search and the code walk over the Huffman tree.
#include "huffman_codes.h"

#include <cassert>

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
    const huffman_node* const next = bits[position] == '0' ? node->left : node->right;
    return decode_bits(next, bits, position + 1);
}
