// treecoder -- Huffman-codes a text, keeping the statistics in a binary search tree.
#include <cstdio>

#include "driver.h"
#include "letter_tree.h"

int main() { return huffman::run_coder<huffman::letter_root>({}, stdin, stdout); }
