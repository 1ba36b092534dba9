// SPDX-License-Identifier: MIT
// letter_tree_view.cpp -- the letter search tree as text, as a Graphviz graph and as JSON.
#include "letter_tree_view.h"

#include <cinttypes>
#include <string>

#include "view_text.h"

#ifdef HUFFMAN_JSON_VIEW
#include <nlohmann/json.hpp>
#endif

namespace huffman {

namespace {

const letter_shape_node& node_at(const letter_shape& tree, int index) {
    return tree.nodes[static_cast<std::size_t>(index)];
}

// `mark` is that of the branch to the node: L or R, nothing for the root.
drawn_node drawing_of(const letter_shape& tree, int index, char mark) {
    const letter_shape_node& node = node_at(tree, index);
    drawn_node drawn;
    drawn.mark = mark;
    drawn.label = {symbol_name(node.symbol) + ":", "count " + std::to_string(node.count) + ",",
                   "rank " + std::to_string(node.order)};
    if (node.left >= 0) {
        drawn.children.push_back(drawing_of(tree, node.left, 'L'));
    }
    if (node.right >= 0) {
        drawn.children.push_back(drawing_of(tree, node.right, 'R'));
    }
    return drawn;
}

// Writes the node at `index` as graph node n`id` and everything below it, numbering the nodes
// in pre-order from `next_id`, which it advances past them.
void print_below_dot(std::FILE* out, const letter_shape& tree, int index, int id, int& next_id) {
    const letter_shape_node& node = node_at(tree, index);
    std::fprintf(out, "    n%d [shape=box, label=\"%s\\ncount %" PRId64 "\\nrank %" PRId32 "\"];\n",
                 id, symbol_name(node.symbol).c_str(), node.count, node.order);
    // A lone child would sit straight below its parent; leaving from the parent's lower corner
    // on its side shows which child it is.
    if (node.left >= 0) {
        const int left = next_id++;
        std::fprintf(out, "    n%d -> n%d [label=\"L\", tailport=sw];\n", id, left);
        print_below_dot(out, tree, node.left, left, next_id);
    }
    if (node.right >= 0) {
        const int right = next_id++;
        std::fprintf(out, "    n%d -> n%d [label=\"R\", tailport=se];\n", id, right);
        print_below_dot(out, tree, node.right, right, next_id);
    }
}

#ifdef HUFFMAN_JSON_VIEW
nlohmann::ordered_json node_json(const letter_shape& tree, int index) {
    if (index < 0) {
        return nullptr;
    }
    const letter_shape_node& node = node_at(tree, index);
    return {{"symbol", std::string(1, node.symbol)},
            {"count", node.count},
            {"rank", node.order},
            {"left", node_json(tree, node.left)},
            {"right", node_json(tree, node.right)}};
}
#endif

}  // namespace

void print_letters_text(std::FILE* out, const letter_shape& tree, int width) {
    if (tree.nodes.empty()) {
        std::fputs("(no tree: no symbol was counted)\n", out);
        return;
    }
    print_drawing(out, drawing_of(tree, 0, 0), width);
}

void print_letters_dot(std::FILE* out, const letter_shape& tree) {
    // ordering=out keeps the edges of a node from left to right in the order written.
    std::fputs("digraph letter_tree {\n    ordering=out;\n", out);
    if (!tree.nodes.empty()) {
        int next_id = 1;
        print_below_dot(out, tree, 0, 0, next_id);
    }
    std::fputs("}\n", out);
}

void print_letter_view(std::FILE* out, view_format format, const letter_shape& tree, int width) {
    if (format == view_format::dot) {
        print_letters_dot(out, tree);
    } else {
        print_letters_text(out, tree, width);
    }
}

#ifdef HUFFMAN_JSON_VIEW
nlohmann::ordered_json letters_json(const letter_shape& tree) {
    return node_json(tree, tree.nodes.empty() ? -1 : 0);
}
#endif

}  // namespace huffman
