// treecoder -- Huffman-codes IronHeel.txt, keeping the statistics in a binary search tree.
#include <cstdio>

#include "driver.h"
#include "letter_tree.h"

int main() { return run_coder<treecoder>(stdin, stdout); }
