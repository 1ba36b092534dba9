// tablecoder -- Huffman-codes a text, keeping the statistics in a table of 27 rows.
#include <cstdio>

#include "driver.h"
#include "letter_table.h"

int main() { return huffman::run_coder<huffman::letter_table>({}, stdin, stdout); }
