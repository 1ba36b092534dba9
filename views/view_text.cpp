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

int text_columns(const std::string& text) { return glyph_columns(text.c_str()); }

std::string branch_text(const std::string& prefix, bool last, char mark, const glyphs& drawn_with) {
    return prefix + (last ? drawn_with.last_branch : drawn_with.branch) + mark +
           drawn_with.after_mark + " ";
}

std::string below_branch(const std::string& prefix, bool last, const glyphs& drawn_with) {
    return prefix + (last ? "     " : drawn_with.vertical + std::string("    "));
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
// The columns that each level of a drawing takes: "├─0─ " or "│    ", "|-0- " or "|    ".
constexpr int branch_columns = 5;

// The columns of a level as branch_text and below_branch draw it with `set`.
constexpr bool fits_a_level(const glyphs& set) {
    return glyph_columns(set.branch) + 1 + glyph_columns(set.after_mark) + 1 == branch_columns &&
           glyph_columns(set.last_branch) == glyph_columns(set.branch) &&
           glyph_columns(set.vertical) + 4 == branch_columns;
}
static_assert(fits_a_level(utf8_glyphs) && fits_a_level(ascii_glyphs));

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
                const std::string& line_start, const std::string& below, const glyphs& drawn_with,
                std::deque<const drawn_node*>& cut) {
    // A block's root is never cut again, so that every block draws at least one level.
    const bool cut_here = depth > 0 && must_cut(node, depth, width);
    {
        // A label that wraps keeps the line down to its children beside it.
        const std::string wrapped_start =
            node.children.empty() || cut_here ? "  " : drawn_with.vertical + std::string(" ");
        wrapped_lines lines(out, width, line_start, below + wrapped_start);
        // The mark of a cut goes with the label's last piece, so that it never wraps alone.
        for (std::size_t i = 0; i < node.label.size(); ++i) {
            const bool last = i + 1 == node.label.size();
            lines.add(cut_here && last ? node.label[i] + " " + continued : node.label[i]);
        }
    }
    if (cut_here) {
        cut.push_back(&node);
        return;
    }
    for (std::size_t i = 0; i < node.children.size(); ++i) {
        const bool last = i + 1 == node.children.size();
        const drawn_node& child = node.children[i];
        draw_below(out, child, width, depth + 1, branch_text(below, last, child.mark, drawn_with),
                   below_branch(below, last, drawn_with), drawn_with, cut);
    }
}

}  // namespace

void print_drawing(std::FILE* out, const drawn_node& root, int width, const glyphs& drawn_with) {
    std::deque<const drawn_node*> cut = {&root};
    for (bool first = true; !cut.empty(); first = false) {
        const drawn_node* const block = cut.front();
        cut.pop_front();
        if (!first) {
            std::fputc('\n', out);
        }
        draw_below(out, *block, width, 0, "", "", drawn_with, cut);
    }
}

}  // namespace huffman
