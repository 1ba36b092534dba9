// SPDX-License-Identifier: MIT
// code_summary.h -- the figures of information theory for a text and its code, and the
// accounting of every bit of the encoded text.
//
// The figures come from the counts of the first pass and the codes the store assigned: the
// entropy -sum p log2 p of the counted symbols (p = count / symbols counted), the average code
// length sum p * length, the efficiency entropy / average length, the redundancy average
// length - entropy, the bits of a fixed-length code for the distinct symbols, and the Kraft
// sum of 2^-length over the symbols that have a code.
//
// The accounting explains the encoded text's length, which the counts alone do not: counting
// skips every character that is neither a letter nor a blank, comma, colon or semicolon, but
// encoding turns those characters into spaces. So the encoded bits are
//     sum of count x code length + uncounted characters x length of the space's code,
// and when the space has no code (treecoder on a text without one) those characters are left
// out of the encoded text altogether.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>

#include "encoded_file.h"
#include "huffman_codes.h"
#include "input_text.h"

namespace huffman {

// A figure that has no value is empty: every figure but the two counts when no symbol was
// counted, the efficiency when the average length is 0 (a text of one symbol, whose code is
// empty), the Kraft sum when no symbol has a code.
struct code_figures {
    std::int64_t symbols_counted = 0;
    int distinct_symbols = 0;
    std::optional<double> entropy;         // bits per symbol
    std::optional<double> average_length;  // bits per symbol
    std::optional<double> efficiency;      // percent
    std::optional<double> redundancy;      // bits per symbol
    std::optional<int> fixed_length;       // bits per symbol: ceil(log2 distinct), 0 for one
    std::optional<double> kraft_sum;
};

code_figures figures_of(const symbol_counts& counts, const symbol_codes& codes);

// Where the bits of an encoded text come from.
struct code_accounting {
    std::uint64_t characters_read = 0;
    std::int64_t symbols_counted = 0;
    std::uint64_t uncounted_as_space = 0;  // encoded as a space without being counted
    std::uint64_t left_out = 0;            // encoded as nothing: the space has no code
    std::uint64_t counted_bits = 0;        // sum of count x code length
    std::optional<int> space_length;       // the length of the space's code, if it has one
    std::uint64_t encoded_bits = 0;        // the encoded text's length
    // Whether counted_bits + uncounted_as_space x space_length is encoded_bits: always, for the
    // length that the counts give (encoded_length, code_table.h), and the tests hold that
    // length to a real encoding's.
    bool balances() const;
};

// The accounting of a text with those counts and codes, whose encoding is `encoded`: the
// characters read and the encoded bits.
code_accounting accounting_of(const symbol_counts& counts, const symbol_codes& codes,
                              const encode_result& encoded);

// Prints the accounting, the figures in the order of code_figures and the number of merges
// that only the doubles ordered, one a line, "n/a" for a figure with no value, then the
// identity with its numbers:
//
//     Characters read: 9
//     Symbols counted: 8
//     Characters encoded as a space without being counted: 1
//     Characters left out (no code): 0
//     Encoded bits: 20
//     Distinct symbols: 5
//     Entropy: 2.250000 bits per symbol
//     Average code length: 2.250000 bits per symbol
//     Efficiency: 100.00%
//     Redundancy: 0.000000 bits per symbol
//     Fixed-length code: 3 bits per symbol
//     Kraft sum: 1.000000
//     Merges ordered by the doubles alone: 0
//     Σ count × length + uncounted × length(space) = encoded bits:
//         18 + 1 × 2 = 20
void print_summary(std::FILE* out, const code_figures& figures, const code_accounting& accounting,
                   int merges_decided_by_doubles);

}  // namespace huffman
