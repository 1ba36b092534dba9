// SPDX-License-Identifier: MIT
// tree_view.cpp -- the Huffman tree as text and as a Graphviz graph.
#include "tree_view.h"

#include <cinttypes>
#include <string>

#include "view_text.h"

namespace huffman {

namespace {

std::string count_text(const trace_entry& entry) { return std::to_string(entry.count); }

// The symbols of the leaves below `node`, '0' side first.
void symbols_below(const huffman_node* node, std::vector<std::string>& symbols) {
    // A nonzero letter is what marks a leaf here. A node with letter 0 must have both children,
    // since both are followed without a null check.
    if (node->letter != 0) {
        symbols.push_back(symbol_name(node->letter));
        return;
    }
    symbols_below(node->left, symbols);
    symbols_below(node->right, symbols);
}

// `code` is the path to `node`, its last character the mark of its branch.
drawn_node drawing_of(const huffman_node* node, const build_record& record,
                      const std::string& code) {
    // The entry supplies the name, count and weight. The code does not come from it: it is the
    // path that the recursion has gathered on the way down.
    const trace_entry entry = entry_of(record, node);
    drawn_node drawn;
    // The root has an empty path and so no branch mark. For the path "01" the mark is '1', which
    // print_drawing sets into the branch before this node.
    drawn.mark = code.empty() ? '\0' : code.back();
    if (node->letter != 0) {
        // Each string is one piece that is never split, so a long label can wrap between "count
        // 3," and the word "weight" but not inside either. A leaf that is itself the root has an
        // empty code and shows "(empty)".
        drawn.label = {entry.name + ":", "count " + count_text(entry) + ",",
                       "weight " + weight_text(entry.weight) + ",",
                       std::string("code ") + shown_code(code.c_str())};
        return drawn;
    }
    // The weight ends the label of an ordinary inner node, so it carries no comma; the fold below
    // appends one when more text follows.
    drawn.label = {entry.name + ":", "count " + count_text(entry) + ",",
                   "weight " + weight_text(entry.weight)};
    // Only inner nodes get here, so a single leaf of count 0 keeps its ordinary line. Returning
    // with no children is what folds the subtree: print_drawing then has nothing to draw below
    // this line.
    if (entry.count == 0) {
        std::vector<std::string> symbols;
        symbols_below(node, symbols);
        drawn.label.back() += ",";
        // The phrase goes in word by word so that it can wrap anywhere. Three leaves a, b, c below
        // the path 010 read "folded: 3 leaves of count 0, codes begin 010: a b c".
        for (const std::string& piece :
             {std::string("folded:"), std::to_string(symbols.size()), std::string("leaves"),
              std::string("of"), std::string("count"), std::string("0")}) {
            drawn.label.push_back(piece);
        }
        // At the root the codes share no prefix, so the colon that introduces the symbols goes
        // straight after the count.
        if (code.empty()) {
            drawn.label.back() += ":";
        } else {
            drawn.label.back() += ",";
            for (const std::string& piece :
                 {std::string("codes"), std::string("begin"), code + ":"}) {
                drawn.label.push_back(piece);
            }
        }
        drawn.label.insert(drawn.label.end(), symbols.begin(), symbols.end());
        return drawn;
    }
    drawn.children.push_back(drawing_of(node->left, record, code + '0'));
    drawn.children.push_back(drawing_of(node->right, record, code + '1'));
    return drawn;
}

// Writes `node` as graph node n`id` and everything below it, numbering the nodes in pre-order
// from `next_id`, which it advances past them.
void print_below_dot(std::FILE* out, const huffman_node* node, const build_record& record,
                     const std::string& code, int id, int& next_id) {
    const trace_entry entry = entry_of(record, node);
    if (node->letter != 0) {
        // The doubled backslash puts the two characters \n into the file, which Graphviz itself
        // turns into a line break inside the label.
        std::fprintf(
            out, "    n%d [shape=box, label=\"%s\\ncount %" PRId64 "\\nweight %s\\ncode %s\"];\n",
            id, entry.name.c_str(), entry.count, weight_text(entry.weight).c_str(),
            shown_code(code.c_str()));
        return;
    }
    std::fprintf(out, "    n%d [label=\"%s\\ncount %" PRId64 "\\nweight %s\"];\n", id,
                 entry.name.c_str(), entry.count, weight_text(entry.weight).c_str());
    // The edges leave in the order written, which ordering=out keeps from left to right.
    const int left = next_id++;
    // The edge may name the child before the child's own line is written: DOT creates a node at
    // its first mention and adds the attributes later.
    std::fprintf(out, "    n%d -> n%d [label=\"0\"];\n", id, left);
    print_below_dot(out, node->left, record, code + '0', left, next_id);
    // This id is taken only after the whole '0' side is written, which keeps the numbering in
    // pre-order. If n0 has an inner '0' child n1 with leaves n2 and n3, its '1' child is n4.
    const int right = next_id++;
    std::fprintf(out, "    n%d -> n%d [label=\"1\"];\n", id, right);
    print_below_dot(out, node->right, record, code + '1', right, next_id);
}

}  // namespace

void print_tree_text(std::FILE* out, const huffman_node* root, const build_record& record,
                     int width) {
    if (root == nullptr) {
        std::fputs("(no tree: no symbol was counted)\n", out);
        return;
    }
    std::fprintf(out, "Weights: counts out of %" PRId64 "\n", record.total);
    print_drawing(out, drawing_of(root, record, ""), width);
}

void print_tree_dot(std::FILE* out, const huffman_node* root, const build_record& record) {
    std::fprintf(out,
                 "digraph huffman_tree {\n    ordering=out;\n"
                 "    label=\"Weights: counts out of %" PRId64 "\";\n    labelloc=t;\n",
                 record.total);
    if (root != nullptr) {
        // The root is n0, so the first id left for a child is 1.
        int next_id = 1;
        print_below_dot(out, root, record, "", 0, next_id);
    }
    std::fputs("}\n", out);
}

void print_tree(std::FILE* out, view_format format, const huffman_node* root,
                const build_record& record, int width) {
    if (format == view_format::dot) {
        print_tree_dot(out, root, record);
    } else {
        print_tree_text(out, root, record, width);
    }
}

}  // namespace huffman
