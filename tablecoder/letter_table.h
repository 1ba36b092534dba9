// letter_table.h -- tablecoder's statistics: one row for each of the 27 symbols.
//
// The rows stand in character-code order (the space, then 'A' to 'Z') from the start and never
// move; every symbol has a row, a rank, a Huffman leaf and a code whether or not it occurs.
#pragma once

#include <cstdint>
#include <cstdio>

#include "alphabet.h"
#include "encoded_file.h"
#include "huffman_codes.h"
#include "huffman_tree.h"

// Six parallel arrays: element i of each describes the symbol of row i.
struct letter_table {
    char letters[alphabet_size];
    std::int32_t ascii[alphabet_size];
    std::int64_t occurrence[alphabet_size];  // 64 bits: a text may hold 2^31 symbols or more
    double frequency[alphabet_size];         // occurrence / total of all occurrences
    std::int32_t order[alphabet_size];       // rank by descending frequency, 1 to 27; 0 before
    char huffman[alphabet_size][code_buffer_size];
};

// Fills the 27 rows: their symbols and character codes, occurrence 0, no rank, no code.
void init_letters(letter_table& table);

// The row of `letter`, found by scanning the rows in order, or -1 when no row holds it.
int letter_index(const letter_table& table, char letter);

// Counts the symbols of "IronHeel.txt" into the occurrences of an initialised table. Returns
// false, with the failure message printed on `console`, when the input cannot be read.
[[nodiscard]] bool count_letters(letter_table& table, std::FILE* console = stdout);

// Sets every row's frequency to its share of all occurrences. With no occurrence at all every
// share is 0.0 / 0.0, a NaN, and the ranks and the tree then follow row order.
void compute_frequencies(letter_table& table);

// Ranks the rows 1 to 27 by descending frequency; of equal frequencies the lower row comes
// first, since only a strictly greater frequency takes the lead.
void rank_letters(letter_table& table);

// Makes one leaf per row, weighted by the row's frequency, and merges them. The caller owns
// the tree.
huffman_node* build_huffman_tree(const letter_table& table);

// Stores each row's code, read off the tree that build_huffman_tree made from this table.
void assign_codes(letter_table& table, const huffman_node* huffman_root);

// Prints the statistics table: the header line and all 27 rows, in row order.
void print_letters(const letter_table& table, std::FILE* out = stdout);

// Writes the encoded file with the codes of the table's rows; see encoded_file.h.
[[nodiscard]] bool encode_text(const letter_table& table, bool show_rate,
                               std::FILE* console = stdout);

// How tablecoder runs: the points where its run differs from treecoder's. run_coder
// (driver.h) does the rest.
struct tablecoder {
    using store = letter_table;

    static void first_stage(letter_table& data, std::FILE* console) {
        std::fputs("Initializing letters...\n", console);
        init_letters(data);
    }
    static bool counting_stage(letter_table& data, std::FILE* console) {
        return count_letters(data, console);
    }
    static void frequency_stage(letter_table& data) { compute_frequencies(data); }
    static void print_table(const letter_table& data, std::FILE* console) {
        print_letters(data, console);  // the header line and the 27 rows
    }
    static constexpr bool rate_before_echo = false;
    static void release(letter_table&) {}  // the table owns no memory
};
