// letter_tree.cpp -- treecoder's statistics stages over the letter search tree.
#include "letter_tree.h"

#include <cassert>

#include "driver.h"
#include "input_text.h"

letter_node* new_letter_node(char letter) {
    letter_node* const node = new letter_node;
    node->letter = letter;
    node->ascii = letter;
    return node;
}

letter_node* insert_letter(letter_node* root, char letter) {
    if (root == nullptr) {
        letter_node* const node = new_letter_node(letter);
        node->occurrence = 1;
        return node;
    }
    letter_node* parent = root;
    for (letter_node* node = root; node != nullptr;) {
        if (node->letter == letter) {
            ++node->occurrence;
            return root;
        }
        parent = node;
        node = node->letter < letter ? node->right : node->left;
    }
    letter_node* const node = new_letter_node(letter);
    node->occurrence = 1;
    (parent->letter < letter ? parent->right : parent->left) = node;
    return root;
}

const letter_node* find_letter(const letter_node* root, char letter) {
    const letter_node* node = root;
    while (node != nullptr && node->letter != letter) {
        node = node->letter < letter ? node->right : node->left;
    }
    return node;
}

letter_node* find_letter(letter_node* root, char letter) {
    return const_cast<letter_node*>(find_letter(static_cast<const letter_node*>(root), letter));
}

std::int64_t total_occurrence(const letter_node* root) {
    if (root == nullptr) {
        return 0;
    }
    return root->occurrence + total_occurrence(root->left) + total_occurrence(root->right);
}

void compute_frequencies(letter_node* root, std::int64_t total) {
    if (root == nullptr) {
        return;
    }
    // A tree with a node has a total of at least 1, so this never divides by zero.
    root->frequency = static_cast<double>(root->occurrence) / static_cast<double>(total);
    compute_frequencies(root->left, total);
    compute_frequencies(root->right, total);
}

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

void rank_letters(letter_node* root) {
    for (int order = 1; order <= alphabet_size; ++order) {
        letter_node* const node = find_most_frequent(root);
        if (node == nullptr) {
            return;
        }
        node->order = order;
        node->is_ranked = true;
    }
}

void collect_leaves(const letter_node* root, huffman_nodes& nodes, int& num_nodes) {
    if (root == nullptr) {
        return;
    }
    assert(num_nodes < alphabet_size);
    nodes[num_nodes++] = new_huffman_node(root->letter, root->frequency);
    collect_leaves(root->left, nodes, num_nodes);
    collect_leaves(root->right, nodes, num_nodes);
}

huffman_node* build_huffman_tree(const letter_node* root) {
    huffman_nodes nodes;
    int num_nodes = 0;
    collect_leaves(root, nodes, num_nodes);
    return merge_nodes(nodes, num_nodes);
}

void assign_codes(letter_node* root, const huffman_node* huffman_root) {
    if (root == nullptr) {
        return;
    }
    // Every node has a leaf in the tree, so the search always succeeds.
    find_code(huffman_root, root->letter, root->huffman, 0);
    assign_codes(root->left, huffman_root);
    assign_codes(root->right, huffman_root);
}

void print_letters(const letter_node* root, std::FILE* out) {
    if (root == nullptr) {
        return;
    }
    print_letters(root->left, out);
    print_table_row(out, root->letter, root->ascii, root->occurrence, root->frequency, root->order,
                    root->huffman);
    print_letters(root->right, out);
}

bool encode_text(const letter_node* root, bool show_rate, std::FILE* console) {
    symbol_codes codes;
    for (int position = 0; position < alphabet_size; ++position) {
        const letter_node* const node = find_letter(root, alphabet_symbol(position));
        codes.code[position] = node != nullptr ? node->huffman : nullptr;
    }
    return encode_text(codes, show_rate, console);
}

void free_letter_tree(letter_node* root) {
    if (root == nullptr) {
        return;
    }
    free_letter_tree(root->left);
    free_letter_tree(root->right);
    delete root;
}

bool count_letters(letter_node*& root, std::FILE* console) {
    root = nullptr;
    symbol_counts counts;
    if (!count_symbols(counts, console)) {
        return false;
    }
    // Inserting the symbols in the order of their first appearance gives the tree the shape
    // that counting the text one character at a time would give it.
    for (int i = 0; i < counts.num_seen; ++i) {
        const char symbol = counts.first_seen[i];
        root = insert_letter(root, symbol);
        find_letter(root, symbol)->occurrence = counts.occurrence[alphabet_position(symbol)];
    }
    return true;
}
