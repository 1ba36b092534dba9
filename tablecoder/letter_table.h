// SPDX-License-Identifier: MIT
// letter_table.h -- tablecoder's statistics: one row for each of the 27 letters.
//
// The rows stand in character-code order (the space, then 'A' to 'Z') from the start and never
// move; every letter has a row, a rank, a Huffman leaf and a code whether or not it occurs.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "alphabet.h"
#include "huffman_codes.h"
#include "huffman_tree.h"
#include "input_text.h"
#include "statistics_table.h"

namespace huffman {

// Six parallel arrays: element i of each describes the letter of row i.
struct letter_table {
    char letters[alphabet_size];
    std::int32_t ascii[alphabet_size];
    std::int64_t occurrence[alphabet_size];  // 64 bits: a text may hold 2^31 letters or more
    double frequency[alphabet_size];         // occurrence / total of all occurrences
    std::int32_t order[alphabet_size];       // rank by descending frequency, 1 to 27; 0 before
    char huffman[alphabet_size][code_buffer_size];
};

// Fills the 27 rows: their letters and character codes, occurrence 0, no rank, no code.
void init_letters(letter_table& table);

// The row of `letter`, found by scanning the rows in order, or -1 when no row holds it.
int letter_index(const letter_table& table, char letter);

// Adds the counts of a text to the occurrences of an initialised table.
void count_letters(letter_table& table, const symbol_counts& counts);

// Sets every row's frequency to its share of all occurrences. With no occurrence at all every
// share is 0.0 / 0.0, a NaN, and the ranks and the tree then follow row order.
void compute_frequencies(letter_table& table);

// Ranks the rows 1 to 27 by descending frequency; of equal frequencies the lower row comes
// first, since only a strictly greater frequency takes the lead.
void rank_letters(letter_table& table);

// Makes one leaf per row, weighted by the row's frequency, and merges them. `observer`, when
// given, sees the leaves and every merge.
huffman_tree build_huffman_tree(const letter_table& table, merge_observer* observer = nullptr);

// Stores each row's code, read off the tree that build_huffman_tree made from this table.
void assign_codes(letter_table& table, const huffman_node* huffman_root);

// Prints the statistics table: the header line and all 27 rows, in row order.
void print_letters(const letter_table& table, std::FILE* out);

// The code of every letter, for the encoder: the row that letter_index gives holds it.
symbol_codes letter_codes(const letter_table& table);

// The rows of the statistics table as records, in row order, as print_letters prints them.
std::vector<table_row> letter_rows(const letter_table& table);

}  // namespace huffman
