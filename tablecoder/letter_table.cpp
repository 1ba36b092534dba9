// SPDX-License-Identifier: MIT
// letter_table.cpp -- tablecoder's statistics stages over the 27 fixed rows.
#include "letter_table.h"

#include <cassert>
#include <cstring>
#include <limits>

#include "statistics_table.h"

namespace huffman {

// An input with no letter divides 0.0 by 0.0, which IEEE 754 makes a NaN.
static_assert(std::numeric_limits<double>::is_iec559);

// Computes tablecoder's statistics in stages that share one letter_table, each reading what
// earlier stages left there. The order is filling the rows, counting, then the frequencies; the
// ranks and the tree each need the frequencies but not one another, and the codes need the
// finished tree. Printing and copying out come last. Going from a letter to its row is done by
// scanning the letters, so the counting and the encoder's codes do not assume that a row's number
// is the letter's alphabet position.
void init_letters(letter_table& table) {
    for (int row = 0; row < alphabet_size; ++row) {
        const char letter = alphabet_symbol(row);
        table.letters[row] = letter;
        table.ascii[row] = static_cast<unsigned char>(letter);  // ASCII, never negative
        table.occurrence[row] = 0;
        table.frequency[row] = 0.0;
        table.order[row] = 0;
        table.huffman[row][0] = '\0';
    }
}

int letter_index(const letter_table& table, char letter) {
    for (int row = 0; row < alphabet_size; ++row) {
        if (table.letters[row] == letter) {
            return row;
        }
    }
    return -1;
}

// Adds to what the rows hold, so a second call accumulates; the rows must have been filled first,
// or the scan finds no letter.
void count_letters(letter_table& table, const symbol_counts& counts) {
    for (int position = 0; position < alphabet_size; ++position) {
        const int row = letter_index(table, alphabet_symbol(position));
        assert(row >= 0);
        table.occurrence[row] += counts.occurrence[position];
    }
}

// The total must be complete before the first division. Occurrences of 3 and 1 with no others give
// 0.75 and 0.25.
void compute_frequencies(letter_table& table) {
    std::int64_t total = 0;
    for (const std::int64_t occurrence : table.occurrence) {
        total += occurrence;
    }
    for (int row = 0; row < alphabet_size; ++row) {
        table.frequency[row] =
            static_cast<double>(table.occurrence[row]) / static_cast<double>(total);
    }
}

// Repeated selection: each pass gives the next rank to the best row still unranked. Frequencies
// 0.25, 0.5, 0.25 in three rows would rank 2, 1, 3.
void rank_letters(letter_table& table) {
    bool is_ranked[alphabet_size] = {};
    for (int rank = 1; rank <= alphabet_size; ++rank) {
        int best = -1;
        for (int row = 0; row < alphabet_size; ++row) {
            // The first unranked row is taken without a comparison. A NaN compares false with
            // everything, so without this best could stay -1 and index outside the arrays.
            if (!is_ranked[row] && (best == -1 || table.frequency[row] > table.frequency[best])) {
                best = row;
            }
        }
        table.order[best] = rank;
        is_ranked[best] = true;
    }
}

huffman_tree build_huffman_tree(const letter_table& table, merge_observer* observer) {
    huffman_nodes nodes;
    for (int row = 0; row < alphabet_size; ++row) {
        nodes[row] = new_huffman_node(table.letters[row], table.frequency[row]);
    }
    return merge_nodes(nodes, alphabet_size, observer);
}

void assign_codes(letter_table& table, const huffman_node* huffman_root) {
    assert(huffman_root != nullptr);
    // Not cleared between rows: a successful search writes the whole path and its NUL.
    char result[code_buffer_size] = {};
    for (int row = 0; row < alphabet_size; ++row) {
        // Every row is a leaf of the tree, so the search always succeeds.
        find_code(huffman_root, table.letters[row], result, 0);
        // Copies up to and including the NUL. When "10" follows "0110", the buffer still holds an
        // old '0' past the new NUL, and just 3 bytes are copied.
        std::memcpy(table.huffman[row], result, std::strlen(result) + 1);
    }
}

void print_letters(const letter_table& table, std::FILE* out) {
    print_table_header(out);
    for (int row = 0; row < alphabet_size; ++row) {
        print_table_row(out, table.letters[row], table.ascii[row], table.occurrence[row],
                        table.frequency[row], table.order[row], table.huffman[row]);
    }
}

std::vector<table_row> letter_rows(const letter_table& table) {
    std::vector<table_row> rows;
    rows.reserve(alphabet_size);
    for (int row = 0; row < alphabet_size; ++row) {
        rows.push_back({table.letters[row], table.ascii[row], table.occurrence[row],
                        table.frequency[row], table.order[row], table.huffman[row]});
    }
    return rows;
}

// The codes are pointers into table.huffman, not copies, so the table must outlive the result and
// keep its codes unchanged while the result is in use.
symbol_codes letter_codes(const letter_table& table) {
    symbol_codes codes;
    for (int position = 0; position < alphabet_size; ++position) {
        codes.code[position] = table.huffman[letter_index(table, alphabet_symbol(position))];
    }
    return codes;
}

}  // namespace huffman
