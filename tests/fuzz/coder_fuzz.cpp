// SPDX-License-Identifier: MIT
// coder_fuzz.cpp -- any bytes as the input text, through both stores from counting to decoding.
//
// Properties: every code leads from the root to its own leaf, no code begins another, the
// encoded file is the literal concatenation of the codes, and decoding gives back the text as
// the encoding fold sees it, less the characters whose symbol has no code (treecoder's missing
// space) and everything when the tree has a single leaf, whose code is empty.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "letter_table.h"
#include "letter_tree.h"
#include "memory_streams.h"
#include "reference_coder.h"

using namespace huffman;

namespace {

// The code pointer is borrowed from a table row or a tree node, so that store must outlive the
// list of these pairs.
struct coded_symbol {
    char letter;
    const char* code;
};

// Takes the symbols in ordered pairs, so a prefix is found whichever code is the shorter: "10"
// against "101" compares two characters and fails, while "101" against "10" differs at the
// terminator.
void check_codes(const huffman_node* root, const std::vector<coded_symbol>& coded) {
    for (const coded_symbol& a : coded) {
        require(std::strlen(a.code) <= static_cast<std::size_t>(longest_code), "code length");
        require(decode_bits(root, a.code, 0) == a.letter, "a code leads to its own leaf");
        for (const coded_symbol& b : coded) {
            // strncmp over zero characters returns 0, so an empty code would count as the
            // beginning of any other.
            if (a.letter != b.letter && a.code[0] != '\0') {
                require(std::strncmp(a.code, b.code, std::strlen(a.code)) != 0,
                        "no code begins another");
            }
        }
    }
}

void check_round_trip(const std::string& text, const symbol_codes& codes, const huffman_node* root,
                      std::size_t leaves) {
    const std::string encoded = encode_in_memory(text, codes);
    require(encoded == encode_one_by_one(text, codes), "the encoded text is the codes in order");
    std::string expected;
    for (const char c : text) {
        // The cast keeps bytes from 128 up positive where char is signed.
        const char symbol = fold_for_encode(static_cast<unsigned char>(c));
        // A null entry means no code, unlike the empty code of a single leaf, but neither adds any
        // bits. In "a.b" the '.' is not counted yet is encoded as a space, so where the space has
        // no code the expected text is "AB".
        if (codes.code[alphabet_position(symbol)] != nullptr && leaves > 1) {
            expected += symbol;
        }
    }
    require(decode_in_memory(encoded, root) == expected, "decoding gives back the folded text");
}

void run_table(const std::string& text, const symbol_counts& counts) {
    letter_table table;
    init_letters(table);
    count_letters(table, counts);
    compute_frequencies(table);
    rank_letters(table);
    const huffman_tree root = build_huffman_tree(table);
    assign_codes(table, root.get());
    std::vector<coded_symbol> coded;
    symbol_codes codes;
    for (int row = 0; row < alphabet_size; ++row) {
        coded.push_back({table.letters[row], table.huffman[row]});
        // Filed under the letter's alphabet position, because a row number need not match it.
        codes.code[alphabet_position(table.letters[row])] = table.huffman[row];
    }
    check_codes(root.get(), coded);
    const symbol_codes stored = letter_codes(table);
    for (int position = 0; position < alphabet_size; ++position) {
        // This compares pointers, not characters: the encoder must be handed the row's own buffer,
        // and an equal copy would fail.
        require(stored.code[position] == codes.code[position], "the encoder takes each row's code");
    }
    // Every row was collected, so the leaf count is alphabet_size even for an empty text.
    check_round_trip(text, codes, root.get(), coded.size());
}

// A null node ends the recursion, so an empty tree adds nothing. The order of the walk does not
// matter to check_codes, which compares all pairs.
void collect(const letter_node* node, std::vector<coded_symbol>& coded) {
    if (node != nullptr) {
        coded.push_back({node->letter, node->huffman});
        collect(node->left, coded);
        collect(node->right, coded);
    }
}

void run_tree(const std::string& text, const symbol_counts& counts) {
    letter_root letters;
    init_letters(letters);
    count_letters(letters, counts);
    compute_frequencies(letters);
    rank_letters(letters);
    const huffman_tree root = build_huffman_tree(letters);
    assign_codes(letters, root.get());
    std::vector<coded_symbol> coded;
    collect(letters.get(), coded);
    // Letters without a node are not assigned below, so their entries have to start out null for
    // check_round_trip to leave them out.
    symbol_codes codes;
    for (const coded_symbol& c : coded) {
        codes.code[alphabet_position(c.letter)] = c.code;
    }
    check_codes(root.get(), coded);
    const symbol_codes stored = letter_codes(letters);
    for (int position = 0; position < alphabet_size; ++position) {
        require(stored.code[position] == codes.code[position],
                "the encoder takes each node's code");
    }
    check_round_trip(text, codes, root.get(), coded.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const symbol_counts counts = counts_of_text(text);
    const symbol_counts literal = count_one_by_one(text);
    // num_seen is compared before first_seen, so the last comparison stays within the entries that
    // both counts have filled.
    require(
        std::equal(std::begin(counts.occurrence), std::end(counts.occurrence),
                   std::begin(literal.occurrence)) &&
            counts.num_seen == literal.num_seen &&
            std::equal(counts.first_seen, counts.first_seen + counts.num_seen, literal.first_seen),
        "counting agrees with the literal count");
    run_table(text, counts);
    run_tree(text, counts);
    return 0;
}
