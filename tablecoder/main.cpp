// SPDX-License-Identifier: MIT
// tablecoder -- Huffman-codes a text, keeping the statistics in a table of 27 rows.
#include "coder_description.h"
#include "driver.h"
#include "letter_table.h"
#include "table_rows.h"

int main(int argc, char* argv[]) {
    return huffman::run_program<huffman::letter_table, huffman::tablecoder_program>(argc, argv);
}
