// SPDX-License-Identifier: MIT
// treecoder -- Huffman-codes a text, keeping the statistics in a binary search tree.
#include "coder_description.h"
#include "driver.h"
#include "letter_tree.h"
#include "letter_view.h"

int main(int argc, char* argv[]) {
    return huffman::run_program<huffman::letter_root, huffman::treecoder_program>(argc, argv);
}
