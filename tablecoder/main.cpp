// SPDX-License-Identifier: MIT
// tablecoder -- Huffman-codes a text, keeping the statistics in a table of 27 rows.
#include "coder_description.h"
#include "letter_table.h"
#include "program.h"

// The command line offers --letters exactly when the store can draw them.
static_assert(huffman::tablecoder_program.letter_view ==
              huffman::letter_view_store<huffman::letter_table>);

int main(int argc, char* argv[]) {
    return huffman::run_program(argc, argv, huffman::tablecoder_program,
                                huffman::code_text<huffman::letter_table>);
}
