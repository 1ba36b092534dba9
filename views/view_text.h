// SPDX-License-Identifier: MIT
// view_text.h -- the pieces of text that the learner's views share: a symbol's visible name, a
// weight, a code, the branches of a tree drawn one node a line, and lines kept to a width.
#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace huffman {

// How a view that is a drawing is printed: as text for the terminal, or as a Graphviz graph.
enum class view_format { text, dot };

// The width of the views when nothing else sets it: that of a classic terminal.
constexpr int default_view_width = 80;

// The symbol as a reader sees it: "space" for the space, the letter itself otherwise.
std::string symbol_name(char symbol);

// A weight or frequency with six places; one that is not a number is "nan", whatever its sign
// bit (an input with no letter divides 0.0 by 0.0).
std::string weight_text(double weight);

// A weight to 17 significant digits, enough to tell any two doubles apart; "nan" as above.
std::string exact_weight_text(double weight);

// A code as a reader sees it: "(empty)" for the code of a tree's only leaf.
const char* shown_code(const char* code);

// The columns that `text` takes on a terminal: one per UTF-8 character.
int text_columns(const std::string& text);

// The start of a node's line below `prefix` in a text drawing: the prefix, then "├─M─ " for a
// child that has a sibling after it or "└─M─ " for the last one, M being `mark`.
std::string branch_text(const std::string& prefix, bool last, char mark);
// The prefix of that child's own children, which carries the vertical line on down only while
// a sibling is still to come.
std::string below_branch(const std::string& prefix, bool last);

// One node of a text drawing: the mark of the branch that leads to it, its label in pieces that
// may wrap, and its children.
struct drawn_node {
    char mark = 0;
    std::vector<std::string> label;
    std::vector<drawn_node> children;
};

// Prints a tree one node a line, each child below its parent behind a branch (print_branch)
// marked with its mark, every line at most `width` columns. Where a node's children would not
// fit beside their ancestors' branches, the node's line ends with "(see below)" and its
// subtree is drawn again from the left margin after an empty line, below the rest. A label
// wider than its room wraps onto the lines below it, two columns in.
void print_drawing(std::FILE* out, const drawn_node& root, int width);

// Prints pieces of text one after another, each after a blank, onto lines of at most `width`
// columns: a piece that would pass the width starts a new line that begins with `indent`.
// A piece wider than a whole line stands alone on its line. The first piece goes after `start`,
// with a blank between unless `start` ends in one.
class wrapped_lines {
  public:
    wrapped_lines(std::FILE* out, int width, std::string start, std::string indent);
    ~wrapped_lines();  // ends the last line
    wrapped_lines(const wrapped_lines&) = delete;
    wrapped_lines& operator=(const wrapped_lines&) = delete;

    void add(const std::string& piece);

  private:
    std::FILE* out_;
    int width_;
    std::string indent_;
    int column_;
    bool line_has_piece_ = false;
    bool blank_before_;
};

}  // namespace huffman
