// SPDX-License-Identifier: MIT
// letter_tree.cpp -- treecoder's statistics stages over the letter search tree.
#include "letter_tree.h"

#include <cassert>

#include "statistics_table.h"

namespace huffman {

namespace {

// Visits the node before its children and has find_code fill each node's huffman field, starting
// from position 0. The order of visits does not matter, since each search starts again at
// huffman_root.
void assign_codes_below(letter_node* node, const huffman_node* huffman_root) {
    if (node == nullptr) {
        return;
    }
    // Every node has a leaf in the tree, so the search always succeeds.
    find_code(huffman_root, node->letter, node->huffman, 0);
    assign_codes_below(node->left, huffman_root);
    assign_codes_below(node->right, huffman_root);
}

// An in-order walk: smaller letters hang on the left, so the rows come out in ascending letter
// order, whatever order the letters were inserted in.
void print_rows_below(const letter_node* node, std::FILE* out) {
    if (node == nullptr) {
        return;
    }
    print_rows_below(node->left, out);
    print_table_row(out, node->letter, node->ascii, node->occurrence, node->frequency, node->order,
                    node->huffman);
    print_rows_below(node->right, out);
}

}  // namespace

// The caller owns the node until it is linked into a tree. The count, frequency and rank are
// filled in by later stages.
letter_node* new_letter_node(char letter) {
    letter_node* const node = new letter_node;
    node->letter = letter;
    node->ascii = static_cast<unsigned char>(letter);  // a symbol is ASCII, never negative
    return node;
}

// Adds count to the letter's node, or hangs a new leaf where the search ends. Nothing rebalances
// the tree, so insertion order fixes its shape: b, a, c puts b above the other two, while a, b, c
// makes a chain to the right.
void insert_letter(letter_root& root, char letter, std::int64_t count) {
    if (root == nullptr) {
        root.reset(new_letter_node(letter));
        root->occurrence = count;
        return;
    }
    letter_node* parent = root.get();
    for (letter_node* node = root.get(); node != nullptr;) {
        if (node->letter == letter) {
            node->occurrence += count;
            return;
        }
        // Trails one step behind node, so that when node runs off the tree, parent is where the
        // new leaf belongs.
        parent = node;
        node = node->letter < letter ? node->right : node->left;
    }
    letter_node* const node = new_letter_node(letter);
    node->occurrence = count;
    (parent->letter < letter ? parent->right : parent->left) = node;
}

// Must compare letters just as insert_letter does, or it would turn the wrong way. Gives null for
// a letter that is not in the tree.
const letter_node* find_letter(const letter_node* root, char letter) {
    const letter_node* node = root;
    while (node != nullptr && node->letter != letter) {
        node = node->letter < letter ? node->right : node->left;
    }
    return node;
}

letter_node* find_letter(letter_node* root, char letter) {
    // The static_cast selects the const overload; without it this function would call itself
    // forever. Casting const away again is sound because root came in as non-const.
    return const_cast<letter_node*>(find_letter(static_cast<const letter_node*>(root), letter));
}

std::int64_t total_occurrence(const letter_node* root) {
    if (root == nullptr) {
        return 0;
    }
    return root->occurrence + total_occurrence(root->left) + total_occurrence(root->right);
}

// total is the count for the whole tree, passed down unchanged, not that of the subtree. Counts of
// 3 and 1 give 0.75 and 0.25.
void compute_frequencies(letter_node* root, std::int64_t total) {
    if (root == nullptr) {
        return;
    }
    // A tree with a node has a total of at least 1, so this never divides by zero.
    root->frequency = static_cast<double>(root->occurrence) / static_cast<double>(total);
    compute_frequencies(root->left, total);
    compute_frequencies(root->right, total);
}

// Finds the unranked node with the highest frequency, or null when none is left. A ranked node is
// passed over but its subtrees are still searched. Both comparisons are strict, so a tie goes to
// the left subtree, then the right, then the root: with b at 0.4 above a at 0.4 and c at 0.2, a is
// found first.
letter_node* find_most_frequent(letter_node* root) {
    if (root == nullptr) {
        return nullptr;
    }
    letter_node* const left = find_most_frequent(root->left);
    letter_node* const right = find_most_frequent(root->right);
    letter_node* best = left;
    if (best == nullptr || (right != nullptr && right->frequency > best->frequency)) {
        best = right;
    }
    if (!root->is_ranked && (best == nullptr || root->frequency > best->frequency)) {
        best = root;
    }
    return best;
}

// Appends one leaf per letter in pre-order. num_nodes is both the next free slot and the running
// count, so it must start at 0. The frequencies are copied into the leaves, so they have to be
// computed first.
void collect_leaves(const letter_node* root, huffman_nodes& nodes, int& num_nodes) {
    if (root == nullptr) {
        return;
    }
    assert(num_nodes < alphabet_size);
    nodes[num_nodes++] = new_huffman_node(root->letter, root->frequency);
    collect_leaves(root->left, nodes, num_nodes);
    collect_leaves(root->right, nodes, num_nodes);
}

void free_letter_tree(letter_node* root) {
    if (root == nullptr) {
        return;
    }
    // Both subtrees go first, because their pointers are read from the node that is deleted last.
    free_letter_tree(root->left);
    free_letter_tree(root->right);
    delete root;
}

void init_letters(letter_root& root) { root.reset(); }

// Inserts in order of first appearance, which makes the first symbol seen the root of an empty
// tree.
void count_letters(letter_root& root, const symbol_counts& counts) {
    for (int i = 0; i < counts.num_seen; ++i) {
        const char letter = counts.first_seen[i];
        insert_letter(root, letter, counts.occurrence[alphabet_position(letter)]);
    }
}

void compute_frequencies(letter_root& root) {
    compute_frequencies(root.get(), total_occurrence(root.get()));
}

// Gives rank 1 to the most frequent letter and needs the frequencies in place. Each round searches
// the whole tree again, and setting is_ranked is what makes the next round find another node. The
// marks stay set, so a second call changes nothing.
void rank_letters(letter_root& root) {
    for (int order = 1; order <= alphabet_size; ++order) {
        letter_node* const node = find_most_frequent(root.get());
        if (node == nullptr) {
            return;
        }
        node->order = order;
        node->is_ranked = true;
    }
}

huffman_tree build_huffman_tree(const letter_root& root, merge_observer* observer) {
    huffman_nodes nodes;
    int num_nodes = 0;
    collect_leaves(root.get(), nodes, num_nodes);
    return merge_nodes(nodes, num_nodes, observer);
}

// huffman_root must come from a tree built over these same letters, as build_huffman_tree does.
void assign_codes(letter_root& root, const huffman_node* huffman_root) {
    assign_codes_below(root.get(), huffman_root);
}

void print_letters(const letter_root& root, std::FILE* out) { print_rows_below(root.get(), out); }

namespace {

void rows_below(const letter_node* node, std::vector<table_row>& rows) {
    if (node == nullptr) {
        return;
    }
    rows_below(node->left, rows);
    rows.push_back(
        {node->letter, node->ascii, node->occurrence, node->frequency, node->order, node->huffman});
    rows_below(node->right, rows);
}

// Appends `node` and everything below it to `shape`, in pre-order; gives its index, or -1 for
// no node.
int shape_below(const letter_node* node, letter_shape& shape) {
    if (node == nullptr) {
        return -1;
    }
    // The size before the push is the index this node is about to get.
    const int index = static_cast<int>(shape.nodes.size());
    shape.nodes.push_back({node->letter, node->occurrence, node->order, -1, -1});
    const int left = shape_below(node->left, shape);
    const int right = shape_below(node->right, shape);
    // The node is looked up again by index, since the recursive calls append to the vector and may
    // move its elements. For b above a and c, the indexes are 0, 1 and 2, so b ends with left 1
    // and right 2.
    shape.nodes[static_cast<std::size_t>(index)].left = left;
    shape.nodes[static_cast<std::size_t>(index)].right = right;
    return index;
}

}  // namespace

std::vector<table_row> letter_rows(const letter_root& root) {
    std::vector<table_row> rows;
    rows_below(root.get(), rows);
    return rows;
}

// The root, when there is one, is at index 0; an empty tree adds no nodes.
letter_shape letter_shape_of(const letter_root& root) {
    letter_shape shape;
    shape_below(root.get(), shape);
    return shape;
}

// Indexed by alphabet position, with null for a symbol that has no node. Run it after
// assign_codes, which fills in the codes read here.
symbol_codes letter_codes(const letter_root& root) {
    symbol_codes codes;
    for (int position = 0; position < alphabet_size; ++position) {
        const letter_node* const node = find_letter(root.get(), alphabet_symbol(position));
        codes.code[position] = node != nullptr ? node->huffman : nullptr;
    }
    return codes;
}

}  // namespace huffman
