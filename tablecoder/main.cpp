// tablecoder -- Huffman-codes IronHeel.txt, keeping the statistics in a table of 27 rows.
#include <cstdio>

#include "driver.h"
#include "letter_table.h"

int main() { return run_coder<tablecoder>(stdin, stdout); }
