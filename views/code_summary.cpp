// SPDX-License-Identifier: MIT
// code_summary.cpp -- computing and printing the figures and the accounting of a code.
#include "code_summary.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "view_text.h"

namespace huffman {

namespace {

// Bits of a fixed-length code for `distinct` symbols, counted in integers so that an exact
// power of two is not rounded up by a logarithm.
int fixed_length_bits(int distinct) {
    int bits = 0;
    while ((1 << bits) < distinct) {
        ++bits;
    }
    return bits;
}

std::optional<double> kraft_sum_of(const symbol_codes& codes) {
    std::optional<double> sum;
    for (const char* const code : codes.code) {
        if (code != nullptr) {
            sum = sum.value_or(0.0) + std::ldexp(1.0, -static_cast<int>(std::strlen(code)));
        }
    }
    return sum;
}

}  // namespace

code_figures figures_of(const symbol_counts& counts, const symbol_codes& codes) {
    code_figures figures;
    for (const std::int64_t count : counts.occurrence) {
        figures.symbols_counted += count;
        figures.distinct_symbols += count > 0 ? 1 : 0;
    }
    figures.kraft_sum = kraft_sum_of(codes);
    if (figures.symbols_counted == 0) {
        return figures;
    }
    const double total = static_cast<double>(figures.symbols_counted);
    double entropy = 0.0;
    double average = 0.0;
    for (int position = 0; position < alphabet_size; ++position) {
        const std::int64_t count = counts.occurrence[position];
        const char* const code = codes.code[position];
        if (count == 0 || code == nullptr) {
            continue;
        }
        const double p = static_cast<double>(count) / total;
        // p log2 (1 / p) rather than -p log2 p: a lone symbol then gives +0, not -0.
        entropy += p * std::log2(total / static_cast<double>(count));
        average += p * static_cast<double>(std::strlen(code));
    }
    figures.entropy = entropy;
    figures.average_length = average;
    if (average > 0.0) {
        figures.efficiency = 100.0 * entropy / average;
    }
    // A prefix code is never shorter on average than the entropy; a difference below zero is
    // rounding, which would print as "-0.000000".
    figures.redundancy = std::max(0.0, average - entropy);
    figures.fixed_length = fixed_length_bits(figures.distinct_symbols);
    return figures;
}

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
    const std::uint64_t counted = static_cast<std::uint64_t>(accounting.symbols_counted);
    // Fewer characters than symbols only from figures of two different texts.
    const std::uint64_t uncounted =
        accounting.characters_read > counted ? accounting.characters_read - counted : 0;
    if (const char* const space = codes.code[alphabet_position(space_symbol)]; space != nullptr) {
        accounting.space_length = static_cast<int>(std::strlen(space));
        accounting.uncounted_as_space = uncounted;
    } else {
        accounting.left_out = uncounted;
    }
    return accounting;
}

bool code_accounting::balances() const {
    return counted_bits +
               uncounted_as_space * static_cast<std::uint64_t>(space_length.value_or(0)) ==
           encoded_bits;
}

code_summary summary_of(const symbol_counts& counts, const symbol_codes& codes,
                        const encode_result& encoded, const build_record& record) {
    code_summary summary;
    summary.accounting = accounting_of(counts, codes, encoded);
    summary.compression_rate = compression_rate(encoded);
    summary.figures = figures_of(counts, codes);
    summary.doubles = doubles_figures_of(record);
    summary.counts = counts;
    for (int position = 0; position < alphabet_size; ++position) {
        if (const char* const code = codes.code[position]; code != nullptr) {
            summary.code_lengths[static_cast<std::size_t>(position)] =
                static_cast<int>(std::strlen(code));
        }
    }
    return summary;
}

namespace {

std::string number_text(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string fixed6(double value) { return number_text("%.6f", value); }

template <class Whole>
std::string whole_text(Whole value) {
    return std::to_string(value);
}

// Terms joined by " + ", as the playground shows a sum: past six terms, the first five and "…".
std::string sum_text(const std::vector<std::string>& terms, const std::string& ellipsis) {
    std::string text;
    const std::size_t shown = terms.size() > 6 ? 5 : terms.size();
    for (std::size_t i = 0; i < shown; ++i) {
        text.append(i == 0 ? "" : " + ").append(terms[i]);
    }
    return terms.size() > shown ? text + " + " + ellipsis : text;
}

// Adds the words of `text`, as they stand between its blanks.
void add_words(wrapped_lines& lines, const std::string& text) {
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find(' ', start), text.size());
        if (end > start) {
            lines.add(text.substr(start, end - start));
        }
        start = end + 1;
    }
}

// Prints `text` as one line wrapped at its blanks, its first word at the margin.
void print_wrapped(std::FILE* out, int width, const std::string& text) {
    const std::size_t first = text.find(' ');
    wrapped_lines lines(out, width, text.substr(0, first), "    ");
    if (first != std::string::npos) {
        add_words(lines, text.substr(first + 1));
    }
}

// One line "NAME: TEXT", wrapped at the blanks of both.
void print_line(std::FILE* out, int width, const std::string& name, const std::string& text) {
    print_wrapped(out, width, name + ": " + text);
}

// A figure that may have no value: "n/a".
std::string value_or_na(const std::optional<double>& value, const char* format, const char* unit) {
    return value ? number_text(format, *value) + unit : std::string("n/a");
}

}  // namespace

void print_summary(std::FILE* out, const code_summary& summary, int width, summary_detail detail,
                   const glyphs& drawn_with) {
    const std::string sum = drawn_with.sum;
    const std::string times = drawn_with.times;
    const std::string not_equal = drawn_with.not_equal;
    const std::string minus = drawn_with.minus;
    const std::string ellipsis = drawn_with.ellipsis;
    const std::string ceiling_left = drawn_with.ceiling_left;
    const std::string ceiling_right = drawn_with.ceiling_right;
    // Each figure's value, or with formulas the whole working: formula = numbers = value.
    const auto line = [&](const std::string& name, const std::string& value,
                          const std::string& working) {
        print_line(out, width, name, detail == summary_detail::formulas ? working : value);
    };
    const code_accounting& accounting = summary.accounting;
    const code_figures& figures = summary.figures;
    const char* const per_symbol = " bits per symbol";
    const std::int64_t total = figures.symbols_counted;
    const std::string n = whole_text(total);
    // The terms of the sums, over the symbols counted (Kraft's over those with a code), in
    // alphabet order.
    std::vector<std::string> counts;
    std::vector<std::string> entropy_terms;
    std::vector<std::string> length_terms;
    std::vector<std::string> kraft_terms;
    for (int position = 0; position < alphabet_size; ++position) {
        const std::int64_t count = summary.counts.occurrence[position];
        const std::optional<int>& length = summary.code_lengths[static_cast<std::size_t>(position)];
        if (length) {
            kraft_terms.push_back("2^" + minus + whole_text(*length));
        }
        if (count > 0) {
            const std::string c = whole_text(count);
            counts.push_back(c);
            entropy_terms.push_back(c + "/" + n + " " + times + " log2(" + n + "/" + c + ")");
            if (length) {
                length_terms.push_back(c + " " + times + " " + whole_text(*length));
            }
        }
    }
    const std::string read = whole_text(accounting.characters_read);
    const std::string space_length = whole_text(accounting.space_length.value_or(0));
    const std::string none_counted = "n/a, since no symbol was counted";
    const std::string read_less_counted =
        "read " + minus + " N = " + read + " " + minus + " " + n + " = ";

    line("Characters read", read, read);
    line("Symbols counted", n,
         "N = " + sum + " count = " +
             (counts.empty() ? std::string() : sum_text(counts, ellipsis) + " = ") + n);
    const std::string as_space = whole_text(accounting.uncounted_as_space);
    line("Characters encoded as a space without being counted", as_space,
         accounting.space_length ? read_less_counted + as_space
                                 : as_space + ", since the space has no code");
    const std::string left_out = whole_text(accounting.left_out);
    line("Characters left out (no code)", left_out,
         accounting.space_length ? left_out + ", since the space has a code"
                                 : read_less_counted + left_out);
    const std::string bits = whole_text(accounting.encoded_bits);
    line("Encoded bits", bits,
         sum + " count " + times + " length + uncounted " + times + " length(space) = " +
             whole_text(accounting.counted_bits) + " + " + as_space + " " + times + " " +
             space_length + (accounting.balances() ? " = " : " " + not_equal + " ") + bits);
    const std::string rate = fixed6(summary.compression_rate);
    line("Compression rate", rate,
         "100 " + minus + " 100 " + times + " encoded bits / (8 " + times + " characters read) = " +
             (accounting.characters_read == 0 ? rate + ", since no character was read"
                                              : "100 " + minus + " 100 " + times + " " + bits +
                                                    " / (8 " + times + " " + read + ") = " + rate));
    const std::string distinct = whole_text(figures.distinct_symbols);
    line("Distinct symbols", distinct, "D = " + distinct);
    const std::string entropy = value_or_na(figures.entropy, "%.6f", per_symbol);
    line("Entropy", entropy,
         "H = " + sum + " p " + times + " log2(1/p), p = count / N: " +
             (total == 0 ? none_counted : sum_text(entropy_terms, ellipsis) + " = " + entropy));
    const std::string average = value_or_na(figures.average_length, "%.6f", per_symbol);
    line("Average code length", average,
         "L = " + sum + " count " + times + " length / N = " +
             (total == 0 ? none_counted
                         : "(" + sum_text(length_terms, ellipsis) + ") / " + n + " = " +
                               whole_text(accounting.counted_bits) + " / " + n + " = " + average));
    const std::string efficiency = value_or_na(figures.efficiency, "%.2f", "%");
    line("Efficiency", efficiency,
         "H / L = " + (total == 0 ? none_counted
                       : !figures.efficiency
                           ? "n/a, since L is 0"
                           : fixed6(*figures.entropy) + " / " + fixed6(*figures.average_length) +
                                 " = " + efficiency));
    const std::string redundancy = value_or_na(figures.redundancy, "%.6f", per_symbol);
    line("Redundancy", redundancy,
         "L " + minus + " H = " +
             (total == 0 ? none_counted
                         : fixed6(*figures.average_length) + " " + minus + " " +
                               fixed6(*figures.entropy) + " = " + redundancy));
    const std::string fixed =
        figures.fixed_length ? whole_text(*figures.fixed_length) + per_symbol : "n/a";
    line("Fixed-length code", fixed,
         ceiling_left + "log2 D" + ceiling_right + " = " +
             (total == 0 ? none_counted
                         : ceiling_left + "log2 " + distinct + ceiling_right + " = " + fixed));
    const std::string kraft = value_or_na(figures.kraft_sum, "%.6f", "");
    line("Kraft sum", kraft,
         sum + " 2^" + minus + "length = " +
             (kraft_terms.empty() ? "n/a, since no symbol has a code"
                                  : sum_text(kraft_terms, ellipsis) + " = " + kraft));
    line("Merges ordered by the doubles alone", whole_text(summary.doubles.merges_decided),
         whole_text(summary.doubles.merges_decided));
    std::string changed;
    for (const std::string& name : summary.doubles.codes_changed) {
        changed.append(changed.empty() ? "" : ", ").append(name);
    }
    if (changed.empty()) {
        changed = "none";
    }
    line("Codes changed by the doubles", changed, changed);
    print_wrapped(out, width,
                  sum + " count " + times + " length + uncounted " + times +
                      " length(space) = encoded bits:");
    wrapped_lines numbers(out, width, "    ", "    ");
    for (const std::string& piece :
         {whole_text(accounting.counted_bits), std::string("+"), as_space, std::string(times),
          space_length, std::string(accounting.balances() ? "=" : not_equal), bits}) {
        numbers.add(piece);
    }
    if (!accounting.space_length) {
        for (const char* piece : {"(the", "space", "has", "no", "code)"}) {
            numbers.add(piece);
        }
    }
}

}  // namespace huffman
