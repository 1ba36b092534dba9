// SPDX-License-Identifier: MIT
// view_text.cpp -- the shared pieces of the views' text.
#include "view_text.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <utility>

#include "alphabet.h"

namespace huffman {

std::string symbol_name(char symbol) {
    return symbol == space_symbol ? std::string("space") : std::string(1, symbol);
}

namespace {

std::string formatted(const char* format, double value) {
    if (std::isnan(value)) {
        return "nan";
    }
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

std::string weight_text(double weight) { return formatted("%.6f", weight); }

std::string exact_weight_text(double weight) { return formatted("%.17g", weight); }

const char* shown_code(const char* code) { return *code == '\0' ? "(empty)" : code; }

int text_columns(const std::string& text) {
    int columns = 0;
    for (const char c : text) {
        // Every byte but the continuation bytes 10xxxxxx starts a character.
        columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    return columns;
}

std::string branch_text(const std::string& prefix, bool last, char mark) {
    // UTF-8 box-drawing characters: U+251C, U+2514 and U+2500.
    return prefix + (last ? "\u2514" : "\u251c") + "\u2500" + mark + "\u2500 ";
}

std::string below_branch(const std::string& prefix, bool last) {
    return prefix + (last ? "     " : "\u2502    ");  // U+2502 carries the line down
}

wrapped_lines::wrapped_lines(std::FILE* out, int width, std::string start, std::string indent)
    : out_(out),
      width_(width),
      indent_(std::move(indent)),
      column_(text_columns(start)),
      blank_before_(!start.empty() && start.back() != ' ') {
    std::fputs(start.c_str(), out_);
}

wrapped_lines::~wrapped_lines() { std::fputc('\n', out_); }

void wrapped_lines::add(const std::string& piece) {
    const int columns = text_columns(piece);
    if (line_has_piece_ && column_ + 1 + columns > width_) {
        std::fprintf(out_, "\n%s", indent_.c_str());
        column_ = text_columns(indent_);
        line_has_piece_ = false;
        blank_before_ = false;
    }
    if (blank_before_) {
        std::fputc(' ', out_);
        ++column_;
    }
    std::fputs(piece.c_str(), out_);
    column_ += columns;
    line_has_piece_ = true;
    blank_before_ = true;
}

namespace {

// The room a label asks for when the drawing decides where to cut: a long label wraps anyway,
// so past this many columns it asks for no more.
constexpr int label_room = 44;
// The columns that each level of a drawing takes: "├─0─ " or "│    ".
constexpr int branch_columns = 5;

int label_columns(const drawn_node& node) {
    int columns = -1;
    for (const std::string& piece : node.label) {
        columns += 1 + text_columns(piece);
    }
    return std::min(columns, label_room);
}

const char continued[] = "(see below)";

bool can_place(const drawn_node& node, int depth, int width);

// Whether `node`, drawn `depth` levels below its block's root, must be cut: a child of it
// cannot be placed one level further down.
bool must_cut(const drawn_node& node, int depth, int width) {
    return std::any_of(node.children.begin(), node.children.end(), [&](const drawn_node& child) {
        return !can_place(child, depth + 1, width);
    });
}

// Whether `node`'s line fits at `depth`, with the mark of a cut when it must be cut.
bool can_place(const drawn_node& node, int depth, int width) {
    const int marker = must_cut(node, depth, width) ? 1 + text_columns(continued) : 0;
    return branch_columns * depth + label_columns(node) + marker <= width;
}

// Draws `node` at `depth` levels below the block's root, its line starting with `line_start`
// (the branches) and its wrapped lines with `below` (the branches that carry on down). A
// node's children are drawn below it only if each one's line fits, with its own mark of a
// cut if it needs one; otherwise the node is cut, and drawn again as the root of a block.
void draw_below(std::FILE* out, const drawn_node& node, int width, int depth,
                const std::string& line_start, const std::string& below,
                std::deque<const drawn_node*>& cut) {
    // A block's root is never cut again, so that every block draws at least one level.
    const bool cut_here = depth > 0 && must_cut(node, depth, width);
    {
        wrapped_lines lines(out, width, line_start,
                            below + (node.children.empty() || cut_here ? "  " : "\u2502 "));
        for (const std::string& piece : node.label) {
            lines.add(piece);
        }
        if (cut_here) {
            lines.add(continued);
        }
    }
    if (cut_here) {
        cut.push_back(&node);
        return;
    }
    for (std::size_t i = 0; i < node.children.size(); ++i) {
        const bool last = i + 1 == node.children.size();
        const drawn_node& child = node.children[i];
        draw_below(out, child, width, depth + 1, branch_text(below, last, child.mark),
                   below_branch(below, last), cut);
    }
}

}  // namespace

void print_drawing(std::FILE* out, const drawn_node& root, int width) {
    std::deque<const drawn_node*> cut = {&root};
    for (bool first = true; !cut.empty(); first = false) {
        const drawn_node* const block = cut.front();
        cut.pop_front();
        if (!first) {
            std::fputc('\n', out);
        }
        draw_below(out, *block, width, 0, "", "", cut);
    }
}

}  // namespace huffman
