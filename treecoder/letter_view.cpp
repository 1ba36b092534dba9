// SPDX-License-Identifier: MIT
// letter_view.cpp -- the letter search tree as text, as a Graphviz graph and as JSON.
#include "letter_view.h"

#include <cinttypes>
#include <string>

#include "view_text.h"

#ifdef HUFFMAN_JSON_VIEW
#include <nlohmann/json.hpp>
#endif

namespace huffman {

namespace {

// `mark` is that of the branch to `node`: L or R, nothing for the root.
drawn_node drawing_of(const letter_node* node, char mark) {
    drawn_node drawn;
    drawn.mark = mark;
    drawn.label = {symbol_name(node->letter) + ":",
                   "count " + std::to_string(node->occurrence) + ",",
                   "rank " + std::to_string(node->order)};
    if (node->left != nullptr) {
        drawn.children.push_back(drawing_of(node->left, 'L'));
    }
    if (node->right != nullptr) {
        drawn.children.push_back(drawing_of(node->right, 'R'));
    }
    return drawn;
}

// Writes `node` as graph node n`id` and everything below it, numbering the nodes in pre-order
// from `next_id`, which it advances past them.
void print_below_dot(std::FILE* out, const letter_node* node, int id, int& next_id) {
    std::fprintf(out, "    n%d [shape=box, label=\"%s\\ncount %" PRId64 "\\nrank %" PRId32 "\"];\n",
                 id, symbol_name(node->letter).c_str(), node->occurrence, node->order);
    // A lone child would sit straight below its parent; leaving from the parent's lower corner
    // on its side shows which child it is.
    if (node->left != nullptr) {
        const int left = next_id++;
        std::fprintf(out, "    n%d -> n%d [label=\"L\", tailport=sw];\n", id, left);
        print_below_dot(out, node->left, left, next_id);
    }
    if (node->right != nullptr) {
        const int right = next_id++;
        std::fprintf(out, "    n%d -> n%d [label=\"R\", tailport=se];\n", id, right);
        print_below_dot(out, node->right, right, next_id);
    }
}

#ifdef HUFFMAN_JSON_VIEW
nlohmann::ordered_json node_json(const letter_node* node) {
    if (node == nullptr) {
        return nullptr;
    }
    return {{"symbol", std::string(1, node->letter)},
            {"count", node->occurrence},
            {"rank", node->order},
            {"left", node_json(node->left)},
            {"right", node_json(node->right)}};
}
#endif

void rows_below(const letter_node* node, std::vector<table_row>& rows) {
    if (node == nullptr) {
        return;
    }
    rows_below(node->left, rows);
    rows.push_back(
        {node->letter, node->ascii, node->occurrence, node->frequency, node->order, node->huffman});
    rows_below(node->right, rows);
}

}  // namespace

void print_letters_text(std::FILE* out, const letter_node* root, int width) {
    if (root == nullptr) {
        std::fputs("(no tree: no symbol was counted)\n", out);
        return;
    }
    print_drawing(out, drawing_of(root, 0), width);
}

void print_letters_dot(std::FILE* out, const letter_node* root) {
    // ordering=out keeps the edges of a node from left to right in the order written.
    std::fputs("digraph letter_tree {\n    ordering=out;\n", out);
    if (root != nullptr) {
        int next_id = 1;
        print_below_dot(out, root, 0, next_id);
    }
    std::fputs("}\n", out);
}

void print_letter_view(const letter_root& root, view_format format, std::FILE* out, int width) {
    if (format == view_format::dot) {
        print_letters_dot(out, root.get());
    } else {
        print_letters_text(out, root.get(), width);
    }
}

#ifdef HUFFMAN_JSON_VIEW
nlohmann::ordered_json letters_json(const letter_root& root) { return node_json(root.get()); }
#endif

std::vector<table_row> letter_rows(const letter_root& root) {
    std::vector<table_row> rows;
    rows_below(root.get(), rows);
    return rows;
}

}  // namespace huffman
