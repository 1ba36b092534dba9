// treecoder -- Huffman-codes IronHeel.txt, keeping the statistics in a binary search tree.
#include <cstdio>

#include "driver.h"
#include "letter_tree.h"

namespace {

// Where treecoder's run differs from tablecoder's; the rest is run_coder's.
struct treecoder {
    using store = letter_node*;  // the root of the letter search tree

    static void first_stage(letter_node*&, std::FILE*) {}  // the tree starts empty
    static bool counting_stage(letter_node*& letter_root, std::FILE* console) {
        return count_letters(letter_root, console);
    }
    static void frequency_stage(letter_node* letter_root) {
        compute_frequencies(letter_root, total_occurrence(letter_root));
    }
    static void print_table(letter_node* const& letter_root, std::FILE* console) {
        print_table_header(console);
        print_letters(letter_root, console);
    }
    static constexpr bool rate_before_echo = true;
    static void release(letter_node*& letter_root) {
        free_letter_tree(letter_root);
        letter_root = nullptr;
    }
};

}  // namespace

int main() { return run_coder<treecoder>(stdin, stdout); }
