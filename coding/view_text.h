// view_text.h -- the pieces of text that the learner's views share: a symbol's visible name, a
// weight, a code, and the branches of a tree drawn one node a line.
#pragma once

#include <cstdio>
#include <string>

namespace huffman {

// How a view that is a drawing is printed: as text for the terminal, or as a Graphviz graph.
enum class view_format { text, dot };

// The symbol as a reader sees it: "space" for the space, the letter itself otherwise.
std::string symbol_name(char symbol);

// Prints a weight or frequency with six places; one that is not a number prints as "nan",
// whatever its sign bit (an input with no letter divides 0.0 by 0.0).
void print_weight(std::FILE* out, double weight);

// A code as a reader sees it: "(empty)" for the code of a tree's only leaf.
const char* shown_code(const char* code);

// Prints the start of a node's line below `prefix` in a text drawing: the prefix, then "├─M─ "
// for a child that has a sibling after it or "└─M─ " for the last one, M being `mark`.
// Returns the prefix of that child's own children, which carries the vertical line on down
// only while a sibling is still to come.
std::string print_branch(std::FILE* out, const std::string& prefix, bool last, char mark);

}  // namespace huffman
