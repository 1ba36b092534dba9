// code_summary.h -- the figures of information theory for a text and its code.
//
// All of them come from the counts of the first pass and the codes the store assigned: the
// entropy -sum p log2 p of the counted symbols (p = count / symbols counted), the average code
// length sum p * length, the efficiency entropy / average length, the redundancy average
// length - entropy, the bits of a fixed-length code for the distinct symbols, and the Kraft
// sum of 2^-length over the symbols that have a code.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>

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

// Prints the figures one a line, in the order of code_figures, "n/a" for one with no value:
//
//     Symbols counted: 8
//     Distinct symbols: 5
//     Entropy: 2.250000 bits per symbol
//     Average code length: 2.250000 bits per symbol
//     Efficiency: 100.00%
//     Redundancy: 0.000000 bits per symbol
//     Fixed-length code: 3 bits per symbol
//     Kraft sum: 1.000000
void print_summary(std::FILE* out, const code_figures& figures);

}  // namespace huffman
