// huffman_codes.cpp -- the code search over the Huffman tree.
#include "huffman_codes.h"

#include <cassert>

namespace huffman {

// The matching leaf writes the terminator at its own depth, and each caller that gets true then
// fills in its digit in front, so a search that fails leaves `code` untouched.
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

}  // namespace huffman
