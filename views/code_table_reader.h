// SPDX-License-Identifier: MIT
// code_table_reader.h -- a code table read back from text, and bits decoded with it: the
// decoder for exercises, which needs no source text.
//
// A teacher hands out a table and a string of bits, a student checks a code made by hand, an
// encoded file is decoded without the text it came from. The table is the statistics table
// that the programs print (option 1, with or without the dialogue around it), the JSON
// document of --json, or a list of lines "SYMBOL CODE" ("space" for the space). Everything is
// checked before anything is decoded, and a problem is told with its place: the table's line (or
// entry, in JSON), the bit's position.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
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

// Decodes a string of bits, characters '0' and '1' and at most one line end ("\n" or "\r\n")
// after the last, handed over in blocks of any size, with the codes of a table that
// read_code_table took without a problem. A problem for any other character, for bits that begin no
// code, and for bits that end inside a code; the first problem stops the decoding. So that nothing
// passes for decoded before the whole string is known good, a caller may decode twice: once without
// a text, to check, then with one.
class table_decoder {
  public:
    explicit table_decoder(const std::vector<code_table_entry>& entries);
    // As if `bits_before` bits, ending where a code ends, had been taken already: the places it
    // tells count from there. For a faster decoder that hands it the rest of the bits.
    table_decoder(const std::vector<code_table_entry>& entries, std::uint64_t bits_before);

    // Decodes the next block of the bits, appending its symbols to `text` unless that is
    // nullptr. Returns false after a problem, here or before.
    bool take(std::span<const char> bits, std::string* text);
    // Ends the bits. Returns false after a problem, here or before.
    bool finish();

    const std::optional<reading_problem>& problem() const { return problem_; }

  private:
    // The codes as a binary tree of nodes by index, 0 the root: the symbol of a node a code
    // ends at, 0 elsewhere.
    struct node {
        std::array<int, 2> child = {-1, -1};
        char symbol = 0;
    };
    std::vector<node> nodes_ = {node{}};
    int at_ = 0;                    // the node the bits have reached
    std::uint64_t position_ = 0;    // the bits taken so far
    std::uint64_t code_start_ = 0;  // where the code being read began
    std::string code_so_far_;       // its bits (at most the longest code)
    int line_end_length_ = 0;       // the characters of the final line end taken so far
    bool line_ended_ = false;       // its "\n" was taken: nothing may follow
    std::optional<reading_problem> problem_;
};

struct bits_decoding {
    std::string text;
    std::optional<reading_problem> problem;  // the text then holds no meaning
};

// The whole string `bits` decoded at once: table_decoder in one block.
bits_decoding decode_with_table(const std::vector<code_table_entry>& entries,
                                const std::string& bits);

}  // namespace huffman
