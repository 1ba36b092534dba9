// tablecoder -- Huffman-codes a text, keeping the statistics in a table of 27 rows.
#include "driver.h"
#include "letter_table.h"

int main(int argc, char* argv[]) { return huffman::run_program<huffman::letter_table>(argc, argv); }
