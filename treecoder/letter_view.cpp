// letter_view.cpp -- the letter search tree as text and as a Graphviz graph.
#include "letter_view.h"

#include <cinttypes>
#include <string>

#include "view_text.h"

namespace huffman {

namespace {

void print_node_text(std::FILE* out, const letter_node* node) {
    std::fprintf(out, "%s: count %" PRId64 ", rank %" PRId32 "\n",
                 symbol_name(node->letter).c_str(), node->occurrence, node->order);
}

void print_below_text(std::FILE* out, const letter_node* node, const std::string& prefix) {
    print_node_text(out, node);
    if (node->left != nullptr) {
        const std::string left_prefix = print_branch(out, prefix, node->right == nullptr, 'L');
        print_below_text(out, node->left, left_prefix);
    }
    if (node->right != nullptr) {
        const std::string right_prefix = print_branch(out, prefix, true, 'R');
        print_below_text(out, node->right, right_prefix);
    }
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

}  // namespace

void print_letters_text(std::FILE* out, const letter_node* root) {
    if (root == nullptr) {
        std::fputs("(no tree: no symbol was counted)\n", out);
        return;
    }
    print_below_text(out, root, "");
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

void print_letter_view(const letter_root& root, view_format format, std::FILE* out) {
    if (format == view_format::dot) {
        print_letters_dot(out, root.get());
    } else {
        print_letters_text(out, root.get());
    }
}

}  // namespace huffman
