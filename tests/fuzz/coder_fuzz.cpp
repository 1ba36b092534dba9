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
#include <utility>
#include <vector>

#include "fuzz_support.h"
#include "letter_table.h"
#include "letter_tree.h"
#include "memory_streams.h"
#include "reference_coder.h"
#include "statistics_store.h"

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

// The symbols of tablecoder's table with their codes, row by row.
std::vector<coded_symbol> coded_rows(const letter_table& table) {
    std::vector<coded_symbol> coded;
    coded.reserve(alphabet_size);
    for (int row = 0; row < alphabet_size; ++row) {
        coded.push_back({table.letters[row], table.huffman[row]});
    }
    return coded;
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

// The symbols of treecoder's search tree with their codes, node by node.
std::vector<coded_symbol> coded_nodes(const letter_root& letters) {
    std::vector<coded_symbol> coded;
    collect(letters.get(), coded);
    return coded;
}

// The stages from the counts to the codes over a new store, as a run goes through them, and
// the codes that the store then holds, as the encoder takes them.
template <class Store>
void run_store(const std::string& text, const symbol_counts& counts,
               std::vector<coded_symbol> (*coded_of)(const Store&)) {
    Store store{};
    init_letters(store);
    const huffman_tree root = code_letters(store, counts);
    const std::vector<coded_symbol> coded = coded_of(store);
    symbol_codes codes;
    for (const coded_symbol& c : coded) {
        codes.code[alphabet_position(c.letter)] = c.code;
    }
    check_codes(root.get(), coded);
    const symbol_codes stored = letter_codes(std::as_const(store));
    for (int position = 0; position < alphabet_size; ++position) {
        require(stored.code[position] == codes.code[position],
                "the encoder takes each symbol's code as the store holds it");
    }
    check_round_trip(text, codes, root.get(), coded.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const symbol_counts counts = counts_of_text(text);
    const symbol_counts literal = count_one_by_one(text);
    require(
        std::equal(std::begin(counts.occurrence), std::end(counts.occurrence),
                   std::begin(literal.occurrence)) &&
            counts.num_seen == literal.num_seen &&
            std::equal(counts.first_seen, counts.first_seen + counts.num_seen, literal.first_seen),
        "counting agrees with the literal count");
    run_store<letter_table>(text, counts, coded_rows);
    run_store<letter_root>(text, counts, coded_nodes);
    return 0;
}
