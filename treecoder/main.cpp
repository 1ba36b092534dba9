// SPDX-License-Identifier: MIT
// treecoder -- Huffman-codes a text, keeping the statistics in a binary search tree.
#include "coder_description.h"
#include "letter_tree.h"
#include "program.h"

// The command line offers --letters exactly when the store can draw them.
static_assert(huffman::treecoder_program.letter_view ==
              huffman::letter_view_store<huffman::letter_root>);

int main(int argc, char* argv[]) {
    return huffman::run_program(argc, argv, huffman::treecoder_program,
                                huffman::code_text<huffman::letter_root>);
}
