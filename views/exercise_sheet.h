// SPDX-License-Identifier: MIT
// exercise_sheet.h -- worksheets made from a text, one per seed, and their answer keys.
//
// A sheet gives a passage of the text, a blank table to fill (symbol, count, code), a message to
// encode and bits to decode, both made with the passage's own code; the answer key gives the
// counts, the build, the table, the encoded message and the decoded bits. The passage is shown as
// the programs code it, in capitals and single spaces, so that it is itself a text whose table
// the answer key holds: a student's table can be checked against it (--check-table).
//
// The seed is any word a teacher types, a number or a student's name. It picks the passage and
// the messages through FNV-1a and splitmix64, integer arithmetic only, so the same seed gives the
// same sheet on every machine, and different seeds almost always different ones.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "build_trace.h"
#include "huffman_codes.h"
#include "statistics_table.h"
#include "view_json.h"

namespace huffman {

// "A few dozen characters": a passage that fills a line or two, with a dozen distinct symbols.
constexpr int default_passage_length = 40;
// The most of a text that a passage is chosen from: more than a novel, and still a few MiB.
constexpr std::size_t most_sheet_text = std::size_t{16} << 20;

// Folds a text, block by block, as a sheet shows it: letters as capitals, every other character
// as a space (as encoding codes it), a run of spaces as one, none at either end; up to
// most_sheet_text characters, the rest left out.
class sheet_folder {
  public:
    void take(std::span<const unsigned char> block);
    // The folded text so far, without a space at its end.
    std::string text() const;

  private:
    std::string text_;
};

// The number that a seed stands for: FNV-1a of its bytes.
std::uint64_t seed_number(const std::string& seed);

// The passage of `text` (folded by sheet_folder) that `seed` picks: from the start of a word,
// at most `length` characters, ended at a word's end unless one word is longer; the whole text
// when it is no longer than `length`. Empty only for an empty text.
std::string choose_passage(const std::string& text, const std::string& seed, int length);

struct worksheet {
    std::string program;
    std::string seed;
    int length = default_passage_length;  // as asked
    std::string passage;
    std::vector<char> symbols;  // the rows of the blank table, in the program's table's order
    std::string message;        // to encode
    std::string bits;           // to decode
    // The answers.
    std::string encoded;  // the message's bits
    std::string decoded;  // what the bits spell
    std::int64_t total = 0;
    std::vector<table_row> rows;  // the program's table of the passage
    build_record record;          // the program's build for the passage
};

// The sheet of `passage` (chosen by choose_passage with `seed`), which the program `program`
// codes as `rows`, `codes` and `record` hold: its symbols, a message of its words to encode and
// another to decode, both picked by `seed`.
worksheet make_worksheet(const std::string& program, const std::string& seed, int length,
                         const std::string& passage, const std::vector<table_row>& rows,
                         const symbol_codes& codes, const build_record& record);

// Prints the sheet within `width` columns: the passage, the blank table, the message to encode
// and the bits to decode, each with room for the answer.
void print_worksheet(std::FILE* out, const worksheet& sheet, int width);

// Prints the answer key within `width` columns, the trace and the table as --trace and -qa1
// print them: the passage, the counts, the build, the table, the encoded message and the
// decoded bits.
void print_answers(std::FILE* out, const worksheet& sheet, int width);

#ifdef HUFFMAN_JSON_VIEW
// The sheet as a document: {"document": "worksheet", "program", "seed", "length", "passage",
// "symbols", "encode": {"message"}, "decode": {"bits"}}; with `answers`, "document": "answers",
// "encode" and "decode" with their answers, and "total", "table" and "trace" as the views'
// document has them, so that --check-table and --decode-with read its table.
nlohmann::ordered_json worksheet_json(const worksheet& sheet, bool answers);
#endif

}  // namespace huffman
