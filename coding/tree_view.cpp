// tree_view.cpp -- the Huffman tree as text and as a Graphviz graph.
#include "tree_view.h"

#include <cinttypes>
#include <string>

#include "view_text.h"

namespace huffman {

namespace {

std::int64_t count_of(const symbol_counts& counts, char symbol) {
    return counts.occurrence[alphabet_position(symbol)];
}

void print_node_text(std::FILE* out, const huffman_node* node, const symbol_counts& counts,
                     const std::string& code) {
    if (node->letter == 0) {
        std::fputs("weight ", out);
        print_weight(out, node->weight);
    } else {
        std::fprintf(out, "%s: count %" PRId64 ", frequency ", symbol_name(node->letter).c_str(),
                     count_of(counts, node->letter));
        print_weight(out, node->weight);
        std::fprintf(out, ", code %s", shown_code(code.c_str()));
    }
    std::fputc('\n', out);
}

// `code` is the path to `node`; `prefix` the drawing of the branches above its children.
void print_below_text(std::FILE* out, const huffman_node* node, const symbol_counts& counts,
                      const std::string& code, const std::string& prefix) {
    print_node_text(out, node, counts, code);
    if (node->letter != 0) {
        return;
    }
    const std::string left_prefix = print_branch(out, prefix, false, '0');
    print_below_text(out, node->left, counts, code + '0', left_prefix);
    const std::string right_prefix = print_branch(out, prefix, true, '1');
    print_below_text(out, node->right, counts, code + '1', right_prefix);
}

// Writes `node` as graph node n`id` and everything below it, numbering the nodes in pre-order
// from `next_id`, which it advances past them.
void print_below_dot(std::FILE* out, const huffman_node* node, const symbol_counts& counts,
                     const std::string& code, int id, int& next_id) {
    if (node->letter != 0) {
        std::fprintf(out, "    n%d [shape=box, label=\"%s\\ncount %" PRId64 "\\ncode %s\"];\n", id,
                     symbol_name(node->letter).c_str(), count_of(counts, node->letter),
                     shown_code(code.c_str()));
        return;
    }
    std::fprintf(out, "    n%d [label=\"", id);
    print_weight(out, node->weight);
    std::fputs("\"];\n", out);
    // The edges leave in the order written, which ordering=out keeps from left to right.
    const int left = next_id++;
    std::fprintf(out, "    n%d -> n%d [label=\"0\"];\n", id, left);
    print_below_dot(out, node->left, counts, code + '0', left, next_id);
    const int right = next_id++;
    std::fprintf(out, "    n%d -> n%d [label=\"1\"];\n", id, right);
    print_below_dot(out, node->right, counts, code + '1', right, next_id);
}

}  // namespace

void print_tree_text(std::FILE* out, const huffman_node* root, const symbol_counts& counts) {
    if (root == nullptr) {
        std::fputs("(no tree: no symbol was counted)\n", out);
        return;
    }
    print_below_text(out, root, counts, "", "");
}

void print_tree_dot(std::FILE* out, const huffman_node* root, const symbol_counts& counts) {
    std::fputs("digraph huffman_tree {\n    ordering=out;\n", out);
    if (root != nullptr) {
        int next_id = 1;
        print_below_dot(out, root, counts, "", 0, next_id);
    }
    std::fputs("}\n", out);
}

void print_tree(std::FILE* out, view_format format, const huffman_node* root,
                const symbol_counts& counts) {
    if (format == view_format::dot) {
        print_tree_dot(out, root, counts);
    } else {
        print_tree_text(out, root, counts);
    }
}

}  // namespace huffman
