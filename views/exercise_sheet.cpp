// SPDX-License-Identifier: MIT
// exercise_sheet.cpp -- choosing a passage and messages by seed, and printing sheet and key.
#include "exercise_sheet.h"

#include <algorithm>
#include <cassert>
#include <cinttypes>

#include "alphabet.h"
#include "input_text.h"
#include "view_text.h"

#ifdef HUFFMAN_JSON_VIEW
#include <nlohmann/json.hpp>
#endif

namespace huffman {

void sheet_folder::take(std::span<const unsigned char> block) {
    for (const unsigned char byte : block) {
        if (text_.size() >= most_sheet_text) {
            return;
        }
        const char symbol = fold_for_encode(byte);
        if (symbol != space_symbol || (!text_.empty() && text_.back() != space_symbol)) {
            text_ += symbol;
        }
    }
}

std::string sheet_folder::text() const {
    return !text_.empty() && text_.back() == space_symbol ? text_.substr(0, text_.size() - 1)
                                                          : text_;
}

std::uint64_t seed_number(const std::string& seed) {
    // FNV-1a, 64 bits: its offset basis and prime.
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char c : seed) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ULL;
    }
    return hash;
}

namespace {

// splitmix64: a fixed sequence of well-mixed numbers from any start, the same on every machine.
class seeded_numbers {
  public:
    explicit seeded_numbers(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // A number from 0 to n - 1, n > 0.
    std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }

  private:
    std::uint64_t state_;
};

// The messages draw from a sequence of their own, so that a sheet's messages do not depend on
// how many numbers the choice of its passage took.
constexpr std::uint64_t message_stream = 0x6d65737361676573ULL;  // "messages"

std::vector<std::string> words_of(const std::string& passage) {
    std::vector<std::string> words;
    for (std::size_t start = 0; start < passage.size();) {
        const std::size_t end = std::min(passage.find(space_symbol, start), passage.size());
        const std::string word = passage.substr(start, end - start);
        if (!word.empty() && std::find(words.begin(), words.end(), word) == words.end()) {
            words.push_back(word);
        }
        start = end + 1;
    }
    return words;
}

// A message of words of the passage: drawn until it holds three or is ten characters long. A
// passage of one word and no space gives that word alone: the passage's table has no code for
// the space that would join two.
std::string message_of(const std::vector<std::string>& words, bool spaced,
                       seeded_numbers& numbers) {
    const std::size_t most_words = spaced ? 3 : 1;
    constexpr std::size_t enough_characters = 10;
    std::string message;
    for (std::size_t drawn = 0; drawn < most_words && message.size() < enough_characters; ++drawn) {
        message.append(message.empty() ? "" : " ").append(words[numbers.below(words.size())]);
    }
    return message;
}

std::string encoded(const std::string& message, const symbol_codes& codes) {
    std::string bits;
    for (const char symbol : message) {
        // A message is made of the passage's own symbols, each of which has a code.
        assert(codes.code[alphabet_position(symbol)] != nullptr);
        bits += codes.code[alphabet_position(symbol)];
    }
    return bits;
}

}  // namespace

std::string choose_passage(const std::string& text, const std::string& seed, int length) {
    const auto most = static_cast<std::size_t>(length);
    if (text.size() <= most) {
        return text;
    }
    // The starts of words from which a whole passage of `length` characters fits.
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i + most <= text.size(); ++i) {
        if (text[i] != space_symbol && (i == 0 || text[i - 1] == space_symbol)) {
            starts.push_back(i);
        }
    }
    seeded_numbers numbers(seed_number(seed));
    const std::size_t start = starts.empty() ? 0 : starts[numbers.below(starts.size())];
    std::string passage = text.substr(start, most);
    const bool cut_in_a_word = start + most < text.size() && text[start + most] != space_symbol;
    if (cut_in_a_word && passage.find(space_symbol) != std::string::npos) {
        passage.resize(passage.rfind(space_symbol));
    }
    while (!passage.empty() && passage.back() == space_symbol) {
        passage.pop_back();
    }
    return passage;
}

worksheet make_worksheet(const std::string& program, const std::string& seed, int length,
                         const std::string& passage, const std::vector<table_row>& rows,
                         const symbol_codes& codes, const build_record& record) {
    worksheet sheet;
    sheet.program = program;
    sheet.seed = seed;
    sheet.length = length;
    sheet.passage = passage;
    for (const table_row& row : rows) {
        sheet.symbols.push_back(row.symbol);
    }
    const std::vector<std::string> words = words_of(passage);
    const bool spaced = passage.find(space_symbol) != std::string::npos;
    seeded_numbers numbers(seed_number(seed) ^ message_stream);
    sheet.message = message_of(words, spaced, numbers);
    // The bits spell another message, where the passage has more than one to give.
    constexpr int tries = 8;
    sheet.decoded = message_of(words, spaced, numbers);
    for (int attempt = 1; attempt < tries && sheet.decoded == sheet.message; ++attempt) {
        sheet.decoded = message_of(words, spaced, numbers);
    }
    sheet.encoded = encoded(sheet.message, codes);
    sheet.bits = encoded(sheet.decoded, codes);
    sheet.total = record.total;
    sheet.rows = rows;
    sheet.record = record;
    return sheet;
}

namespace {

const char indent[] = "    ";

// Words at the margin of `indent`, wrapped to `width`.
void print_words(std::FILE* out, int width, const std::string& start, const std::string& text,
                 const std::string& below) {
    wrapped_lines lines(out, width, start, below);
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find(' ', at), text.size());
        if (end > at) {
            lines.add(text.substr(at, end - at));
        }
        at = end + 1;
    }
}

// Bits on lines of their own, indented, as many a line as the width holds: no blank splits a
// code, since the bits are to be read one after another.
void print_bits(std::FILE* out, int width, const std::string& bits, const char* none) {
    if (bits.empty()) {
        std::fprintf(out, "%s%s\n", indent, none);
        return;
    }
    const std::size_t per_line = static_cast<std::size_t>(width) - std::size(indent) + 1;
    for (std::size_t at = 0; at < bits.size(); at += per_line) {
        std::fprintf(out, "%s%s\n", indent, bits.substr(at, per_line).c_str());
    }
}

// Room to write an answer of about `characters` characters.
void print_blank_lines(std::FILE* out, int width, std::size_t characters) {
    const std::size_t per_line = static_cast<std::size_t>(width) - std::size(indent) + 1;
    const std::size_t lines = std::max<std::size_t>(1, (characters + per_line - 1) / per_line);
    for (std::size_t i = 0; i < lines; ++i) {
        std::fprintf(out, "%s%s\n", indent, std::string(per_line, '_').c_str());
    }
}

const char no_bits[] = "(no bits: the one symbol of the passage has the empty code)";

void print_passage(std::FILE* out, const worksheet& sheet, int width) {
    std::fprintf(out, "The passage, %zu characters:\n", sheet.passage.size());
    print_words(out, width, indent, sheet.passage, indent);
}

}  // namespace

void print_worksheet(std::FILE* out, const worksheet& sheet, int width) {
    std::fprintf(out, "Worksheet %s (%s)\n\n", sheet.seed.c_str(), sheet.program.c_str());
    print_passage(out, sheet, width);
    std::fputc('\n', out);
    print_words(out, width, "1.",
                "Count each symbol of the passage, build its Huffman tree as " + sheet.program +
                    " does (before each merge the exchange sort, heaviest first; the last "
                    "entry goes on the 0 side" +
                    (sheet.symbols.size() == alphabet_size
                         ? std::string(", and every row of the table takes part, count 0 too)")
                         : std::string(")")) +
                    " and write down each symbol's code.",
                "   ");
    const int code_room = std::min(longest_code, width - 20);
    std::fprintf(out, "%sSymbol  Count  Code\n", indent);
    for (const char symbol : sheet.symbols) {
        std::fprintf(out, "%s%-7s %-6s %s\n", indent, symbol_name(symbol).c_str(), "_____",
                     std::string(static_cast<std::size_t>(code_room), '_').c_str());
    }
    std::fputc('\n', out);
    std::fputs("2. Encode this message with your codes:\n", out);
    print_words(out, width, indent, sheet.message, indent);
    print_blank_lines(out, width, sheet.encoded.size());
    std::fputc('\n', out);
    std::fputs("3. Decode these bits with your codes:\n", out);
    print_bits(out, width, sheet.bits, no_bits);
    print_blank_lines(out, width, sheet.decoded.size());
}

void print_answers(std::FILE* out, const worksheet& sheet, int width) {
    std::fprintf(out, "Answers to worksheet %s (%s)\n\n", sheet.seed.c_str(),
                 sheet.program.c_str());
    print_passage(out, sheet, width);
    std::fputc('\n', out);
    std::string counts;
    for (const table_row& row : sheet.rows) {
        if (row.count > 0) {
            counts.append(counts.empty() ? "" : ", ")
                .append(symbol_name(row.symbol))
                .append(" ")
                .append(std::to_string(row.count));
        }
    }
    print_words(out, width, "1.",
                "The counts, out of " + std::to_string(sheet.total) + ": " + counts + ".", "   ");
    std::fputs("The build:\n", out);
    print_trace(out, sheet.record, width);
    std::fputs("The table:\n", out);
    print_table_header(out);
    for (const table_row& row : sheet.rows) {
        print_table_row(out, row.symbol, row.ascii, row.count, row.frequency, row.order,
                        row.code.c_str());
    }
    std::fputc('\n', out);
    std::fputs("2. The message\n", out);
    print_words(out, width, indent, sheet.message, indent);
    std::fputs("   is encoded as\n", out);
    print_bits(out, width, sheet.encoded, no_bits);
    std::fputc('\n', out);
    std::fputs("3. The bits decode as\n", out);
    print_words(out, width, indent, sheet.decoded, indent);
}

#ifdef HUFFMAN_JSON_VIEW
nlohmann::ordered_json worksheet_json(const worksheet& sheet, bool answers) {
    using json = nlohmann::ordered_json;
    json symbols = json::array();
    for (const char symbol : sheet.symbols) {
        symbols.push_back(symbol_json(symbol));
    }
    json document = {
        {"document", answers ? "answers" : "worksheet"},
        {"program", sheet.program},
        {"seed", sheet.seed},
        {"length", sheet.length},
        {"passage", sheet.passage},
        {"symbols", symbols},
        {"encode", {{"message", sheet.message}}},
        {"decode", {{"bits", sheet.bits}}},
    };
    if (answers) {
        document["encode"]["bits"] = sheet.encoded;
        document["decode"]["message"] = sheet.decoded;
        document["total"] = sheet.total;
        document["table"] = table_json(sheet.rows);
        document["trace"] = trace_json(sheet.record);
    }
    return document;
}
#endif

}  // namespace huffman
