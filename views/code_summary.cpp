// SPDX-License-Identifier: MIT
// code_summary.cpp -- computing and printing the figures and the accounting of a code.
#include "code_summary.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstring>

namespace huffman {

namespace {

// Bits of a fixed-length code for `distinct` symbols, counted in integers so that an exact
// power of two is not rounded up by a logarithm.
int fixed_length_bits(int distinct) {
    // The smallest width whose 2^bits reaches `distinct`: 5 symbols need 3 bits (4 < 5 <= 8), 4
    // need exactly 2, and 0 or 1 need none because the loop never runs.
    int bits = 0;
    while ((1 << bits) < distinct) {
        ++bits;
    }
    return bits;
}

// Adds 2^-length for each symbol that has a code, so lengths 1, 2 and 2 give 0.5 + 0.25 + 0.25 =
// 1. A null entry means no code and adds nothing.
std::optional<double> kraft_sum_of(const symbol_codes& codes) {
    std::optional<double> sum;
    for (const char* const code : codes.code) {
        if (code != nullptr) {
            // The sum comes into being with the first code found; with no codes the result stays
            // empty and prints as "n/a" rather than as 0.
            sum = sum.value_or(0.0) + std::ldexp(1.0, -static_cast<int>(std::strlen(code)));
        }
    }
    return sum;
}

void print_figure(std::FILE* out, const char* name, const std::optional<double>& value, int places,
                  const char* unit) {
    std::fprintf(out, "%s: ", name);
    if (value) {
        // `places` fills the `*` as the number of decimals. The unit is part of this branch, so
        // "n/a" stands without one.
        std::fprintf(out, "%.*f%s", places, *value, unit);
    } else {
        std::fputs("n/a", out);
    }
    std::fputc('\n', out);
}

}  // namespace

code_figures figures_of(const symbol_counts& counts, const symbol_codes& codes) {
    code_figures figures;
    for (const std::int64_t count : counts.occurrence) {
        figures.symbols_counted += count;
        figures.distinct_symbols += count > 0 ? 1 : 0;
    }
    figures.kraft_sum = kraft_sum_of(codes);
    // With no symbols, `total` would be zero and the divisions below meaningless, so only the
    // counts and the Kraft sum are filled in.
    if (figures.symbols_counted == 0) {
        return figures;
    }
    const double total = static_cast<double>(figures.symbols_counted);
    double entropy = 0.0;
    double average = 0.0;
    for (int position = 0; position < alphabet_size; ++position) {
        const std::int64_t count = counts.occurrence[position];
        const char* const code = codes.code[position];
        // A zero count must not reach the logarithm: total / 0 is infinite, and 0 times infinity
        // is NaN, which would spoil the whole sum. A null code has no length to take.
        if (count == 0 || code == nullptr) {
            continue;
        }
        const double p = static_cast<double>(count) / total;
        // p log2 (1 / p) rather than -p log2 p: a lone symbol then gives +0, not -0.
        entropy += p * std::log2(total / static_cast<double>(count));
        // Counts 2, 1 and 1 with code lengths 1, 2 and 2 give an average of 0.5 + 0.5 + 0.5 = 1.5
        // bits, here equal to the entropy.
        average += p * static_cast<double>(std::strlen(code));
    }
    figures.entropy = entropy;
    figures.average_length = average;
    // The average is the divisor, and it stays zero if no code of at least one bit was added. A
    // lone symbol with a one-bit code has entropy 0 and average 1, hence efficiency 0% and
    // redundancy 1.
    if (average > 0.0) {
        figures.efficiency = 100.0 * entropy / average;
    }
    // A prefix code is never shorter on average than the entropy; a difference below zero is
    // rounding, which would print as "-0.000000".
    figures.redundancy = std::max(0.0, average - entropy);
    figures.fixed_length = fixed_length_bits(figures.distinct_symbols);
    return figures;
}

// Predicts the coded size from counts and code lengths, and keeps the encoder's own bit total
// beside it so that balances() can compare the two.
code_accounting accounting_of(const symbol_counts& counts, const symbol_codes& codes,
                              const encode_result& encoded) {
    code_accounting accounting;
    accounting.characters_read = encoded.plain_bits / 8;
    accounting.encoded_bits = encoded.coded_bits;
    for (int position = 0; position < alphabet_size; ++position) {
        const std::int64_t count = counts.occurrence[position];
        accounting.symbols_counted += count;
        if (const char* const code = codes.code[position]; code != nullptr) {
            accounting.counted_bits += static_cast<std::uint64_t>(count) * std::strlen(code);
        }
    }
    // Both sides are unsigned from here on, so the subtraction needs the comparison before it: a
    // negative difference would wrap to a huge number.
    const std::uint64_t counted = static_cast<std::uint64_t>(accounting.symbols_counted);
    // Fewer characters than symbols only from figures of two different texts.
    const std::uint64_t uncounted =
        accounting.characters_read > counted ? accounting.characters_read - counted : 0;
    // The uncounted characters go to exactly one of two fields, depending on whether the space has
    // a code. With 10 characters read and 8 counted, the other 2 are either encoded as spaces or
    // left out.
    if (const char* const space = codes.code[alphabet_position(space_symbol)]; space != nullptr) {
        accounting.space_length = static_cast<int>(std::strlen(space));
        accounting.uncounted_as_space = uncounted;
    } else {
        accounting.left_out = uncounted;
    }
    return accounting;
}

bool code_accounting::balances() const {
    // With 18 counted bits, 2 uncounted characters and a two-bit space, the encoder must have
    // written 18 + 2 * 2 = 22 bits. Without a code for the space the second term is zero.
    return counted_bits +
               uncounted_as_space * static_cast<std::uint64_t>(space_length.value_or(0)) ==
           encoded_bits;
}

void print_summary(std::FILE* out, const code_figures& figures, const code_accounting& accounting,
                   int merges_decided_by_doubles) {
    const char* const per_symbol = " bits per symbol";
    std::fprintf(out, "Characters read: %" PRIu64 "\n", accounting.characters_read);
    std::fprintf(out, "Symbols counted: %" PRId64 "\n", figures.symbols_counted);
    std::fprintf(out, "Characters encoded as a space without being counted: %" PRIu64 "\n",
                 accounting.uncounted_as_space);
    std::fprintf(out, "Characters left out (no code): %" PRIu64 "\n", accounting.left_out);
    std::fprintf(out, "Encoded bits: %" PRIu64 "\n", accounting.encoded_bits);
    std::fprintf(out, "Distinct symbols: %d\n", figures.distinct_symbols);
    print_figure(out, "Entropy", figures.entropy, 6, per_symbol);
    print_figure(out, "Average code length", figures.average_length, 6, per_symbol);
    print_figure(out, "Efficiency", figures.efficiency, 2, "%");
    print_figure(out, "Redundancy", figures.redundancy, 6, per_symbol);
    std::fputs("Fixed-length code: ", out);
    // Tests whether a value is present, not whether it is nonzero: a single distinct symbol has a
    // fixed length of 0 and prints as "0 bits per symbol".
    if (figures.fixed_length) {
        std::fprintf(out, "%d bits per symbol\n", *figures.fixed_length);
    } else {
        std::fputs("n/a\n", out);
    }
    print_figure(out, "Kraft sum", figures.kraft_sum, 6, "");
    std::fprintf(out, "Merges ordered by the doubles alone: %d\n", merges_decided_by_doubles);
    // Writes the balance with its actual numbers, and an unequal sign when the sides differ. A
    // missing space code shows as length 0, which the closing remark explains.
    std::fprintf(out,
                 "\u03a3 count \u00d7 length + uncounted \u00d7 length(space) = encoded bits:\n"
                 "    %" PRIu64 " + %" PRIu64 " \u00d7 %d %s %" PRIu64 "%s\n",
                 accounting.counted_bits, accounting.uncounted_as_space,
                 accounting.space_length.value_or(0), accounting.balances() ? "=" : "\u2260",
                 accounting.encoded_bits,
                 accounting.space_length ? "" : " (the space has no code)");
}

}  // namespace huffman
