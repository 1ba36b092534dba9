// SPDX-License-Identifier: MIT
// glyphs.h -- the characters that the text views draw with beyond letters and digits: the
// branches of a tree and the signs of the summary's identity, in UTF-8 or in plain ASCII.
//
// A terminal whose character set is not UTF-8 shows box-drawing characters as mojibake, so the
// shell picks one of the two sets below and hands it to every text view; a view never asks the
// locale itself. Every piece takes the same number of columns in both sets wherever a drawing
// lines pieces up (the branches), so that one width logic serves both.
#pragma once

#include <initializer_list>

namespace huffman {

struct glyphs {
    const char* branch;       // a child that has a sibling after it, before its mark
    const char* last_branch;  // the last child, before its mark
    const char* after_mark;   // between a branch's mark and the label
    const char* vertical;     // the line carried down while a sibling is still to come
    const char* sum;          // the sum over every symbol
    const char* times;        // multiplication
    const char* not_equal;    // the identity fails: the text changed between the passes
    const char* minus;        // subtraction and a negative exponent, in the formulas
    const char* ellipsis;     // the terms of a long sum left out
    const char* ceiling_left;
    const char* ceiling_right;
};

inline constexpr glyphs utf8_glyphs = {
    "\u251c\u2500",  // U+251C U+2500
    "\u2514\u2500",  // U+2514 U+2500
    "\u2500",        // U+2500
    "\u2502",        // U+2502
    "\u03a3",        // U+03A3
    "\u00d7",        // U+00D7
    "\u2260",        // U+2260
    "\u2212",        // U+2212
    "\u2026",        // U+2026
    "\u2308",        // U+2308
    "\u2309",        // U+2309
};

inline constexpr glyphs ascii_glyphs = {
    "|-",     // branch
    "`-",     // last branch
    "-",      // after the mark
    "|",      // vertical
    "sum",    // sum
    "x",      // times
    "!=",     // not equal
    "-",      // minus
    "...",    // ellipsis
    "ceil(",  // ceiling, left
    ")",      // ceiling, right
};

// The columns that `text` takes on a terminal, one per UTF-8 character: every byte but the
// continuation bytes 10xxxxxx starts one.
constexpr int glyph_columns(const char* text) {
    int columns = 0;
    for (; *text != '\0'; ++text) {
        columns += (static_cast<unsigned char>(*text) & 0xC0) != 0x80 ? 1 : 0;
    }
    return columns;
}

// Whether every byte of the set is ASCII: what a terminal of any character set shows.
constexpr bool all_ascii(const glyphs& set) {
    for (const char* piece :
         {set.branch, set.last_branch, set.after_mark, set.vertical, set.sum, set.times,
          set.not_equal, set.minus, set.ellipsis, set.ceiling_left, set.ceiling_right}) {
        for (; *piece != '\0'; ++piece) {
            if (static_cast<unsigned char>(*piece) >= 0x80) {
                return false;
            }
        }
    }
    return true;
}

static_assert(all_ascii(ascii_glyphs));

}  // namespace huffman
