// view_text.cpp -- the shared pieces of the views' text.
#include "view_text.h"

#include <cmath>

#include "alphabet.h"

namespace huffman {

std::string symbol_name(char symbol) {
    return symbol == space_symbol ? std::string("space") : std::string(1, symbol);
}

void print_weight(std::FILE* out, double weight) {
    if (std::isnan(weight)) {
        std::fputs("nan", out);
    } else {
        std::fprintf(out, "%.6f", weight);
    }
}

const char* shown_code(const char* code) { return *code == '\0' ? "(empty)" : code; }

std::string print_branch(std::FILE* out, const std::string& prefix, bool last, char mark) {
    // UTF-8 box-drawing characters: U+251C, U+2514, U+2500 and U+2502.
    std::fprintf(out, "%s%s\u2500%c\u2500 ", prefix.c_str(), last ? "\u2514" : "\u251c", mark);
    return prefix + (last ? "     " : "\u2502    ");
}

}  // namespace huffman
