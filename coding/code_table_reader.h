// code_table_reader.h -- a code table read back from text, and bits decoded with it: the
// decoder for exercises, which needs no source text.
//
// A teacher hands out a table and a string of bits, a student checks a code made by hand, an
// encoded file is decoded without the text it came from. The table is the statistics table
// that the programs print (option 1), the JSON document of --json, or a list of lines
// "SYMBOL CODE" ("space" for the space). Everything is checked before anything is decoded,
// and a problem is told with its place: the table's line (or entry, in JSON), the bit's
// position.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace huffman {

struct code_table_entry {
    char symbol = 0;  // the space or 'A' to 'Z'
    std::string code;
    std::string place;  // where the table gives it: "line 4" or "entry 3"
};

// What is wrong, and where ("line 4", "entry 3", "bit 17", "bits 9 to 12"; empty for the
// whole input).
struct reading_problem {
    std::string place;
    std::string what;
};

struct code_table_reading {
    std::vector<code_table_entry> entries;  // in the order given
    std::optional<reading_problem> problem;
};

// Reads `text` as a code table. A problem when a line is no row, a symbol is unknown or given
// twice, a code holds other characters than 0 and 1, the table has no code at all, or one code
// begins another (the table is then no prefix code, and its bits could be read two ways).
code_table_reading read_code_table(const std::string& text);

struct bits_decoding {
    std::string text;
    std::optional<reading_problem> problem;  // the text then holds no meaning
};

// Decodes `bits`, characters '0' and '1' and at most one line end after the last, with the
// codes of `entries` (a table read_code_table took without a problem). A problem for any other
// character, for bits that begin no code, and for bits that end inside a code.
bits_decoding decode_with_table(const std::vector<code_table_entry>& entries,
                                const std::string& bits);

}  // namespace huffman
