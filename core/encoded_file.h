// encoded_file.h -- the encoded text file: writing it, echoing it and decoding it back.
//
// The file holds the input, every character folded by fold_for_encode, as the concatenated
// codes of its symbols: one character '0' or '1' per code bit, with no header, separator or
// line end. It carries no code table, so only the Huffman tree of the same run decodes it.
#pragma once

#include <cstdio>

#include "alphabet.h"
#include "huffman_tree.h"

constexpr char encoded_file_name[] = "IronHeel.encoded.txt";
constexpr char encoded_failure_message[] = "Failed to IronHeel.encoded.txt\n";

// The code of every symbol as a store holds it, by alphabet_position; nullptr for a symbol
// that has no code (treecoder has none for a symbol that was never counted).
struct symbol_codes {
    const char* code[alphabet_size] = {};
};

// Writes "IronHeel.encoded.txt" from "IronHeel.txt": for each character read, the code of its
// symbol under fold_for_encode; a symbol without a code writes nothing. When `show_rate` is
// set, prints "Compression rate: %f\n", how much shorter the code is than 8 bits per
// character (0 for an empty input), but only once the file is written whole and closed.
// Returns false when the input cannot be read (its failure message printed) or the encoded
// file cannot be created or fully written ("Failed to IronHeel.encoded.txt\n" printed).
[[nodiscard]] bool encode_text(const symbol_codes& codes, bool show_rate, std::FILE* console);

// Echoes the encoded file to `console` character for character, then a line end. Returns
// false, with the failure message printed, when the file cannot be read.
[[nodiscard]] bool print_encoded_text(std::FILE* console);

// Decodes the encoded file with the run's tree and prints the symbols on `console`, then a
// line end. A character other than '0' counts as '1'; an unfinished code at the end is
// dropped, and so is any run of 99 characters that completes no code (possible only with a
// tree of fewer than two leaves and a file that the encoder did not write). Returns false,
// with the failure message printed, when the file cannot be read.
[[nodiscard]] bool decode_text(const huffman_node* huffman_root, std::FILE* console);
