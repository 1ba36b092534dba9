// coder_fuzz.cpp -- any bytes as the input text, through both stores from counting to decoding.
//
// Properties: every code leads from the root to its own leaf, no code begins another, the
// encoded file is the literal concatenation of the codes, and decoding gives back the text as
// the encoding fold sees it, less the characters whose symbol has no code (treecoder's missing
// space) and everything when the tree has a single leaf, whose code is empty.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "letter_table.h"
#include "letter_tree.h"
#include "reference_coder.h"

namespace {

struct coded_symbol {
    char letter;
    const char* code;
};

void check_codes(const huffman_node* root, const std::vector<coded_symbol>& coded) {
    for (const coded_symbol& a : coded) {
        require(std::strlen(a.code) <= static_cast<std::size_t>(longest_code), "code length");
        require(decode_bits(root, a.code, 0) == a.letter, "a code leads to its own leaf");
        for (const coded_symbol& b : coded) {
            if (a.letter != b.letter && a.code[0] != '\0') {
                require(std::strncmp(a.code, b.code, std::strlen(a.code)) != 0,
                        "no code begins another");
            }
        }
    }
}

void check_round_trip(const std::string& text, const symbol_codes& codes, const huffman_node* root,
                      std::size_t leaves) {
    const std::string encoded = read_file(encoded_file_name);
    require(encoded == encode_one_by_one(text, codes), "the encoded file is the codes in order");
    memory_console decoded;
    require(decode_text(root, decoded.stream()), "the encoded file reads back");
    std::string expected;
    for (const char c : text) {
        const char symbol = fold_for_encode(static_cast<unsigned char>(c));
        if (codes.code[alphabet_position(symbol)] != nullptr && leaves > 1) {
            expected += symbol;
        }
    }
    require(decoded.text() == expected + "\n", "decoding gives back the folded text");
}

void run_table(const std::string& text, std::FILE* quiet) {
    letter_table table;
    init_letters(table);
    require(count_letters(table, quiet), "the input reads");
    compute_frequencies(table);
    rank_letters(table);
    huffman_node* const root = build_huffman_tree(table);
    assign_codes(table, root);
    std::vector<coded_symbol> coded;
    symbol_codes codes;
    for (int row = 0; row < alphabet_size; ++row) {
        coded.push_back({table.letters[row], table.huffman[row]});
        codes.code[alphabet_position(table.letters[row])] = table.huffman[row];
    }
    check_codes(root, coded);
    require(encode_text(table, true, quiet), "the encoded file writes");
    check_round_trip(text, codes, root, coded.size());
    free_huffman_tree(root);
}

void collect(const letter_node* node, std::vector<coded_symbol>& coded) {
    if (node != nullptr) {
        coded.push_back({node->letter, node->huffman});
        collect(node->left, coded);
        collect(node->right, coded);
    }
}

void run_tree(const std::string& text, std::FILE* quiet) {
    letter_node* letters = nullptr;
    require(count_letters(letters, quiet), "the input reads");
    compute_frequencies(letters, total_occurrence(letters));
    rank_letters(letters);
    huffman_node* const root = build_huffman_tree(letters);
    assign_codes(letters, root);
    std::vector<coded_symbol> coded;
    collect(letters, coded);
    symbol_codes codes;
    for (const coded_symbol& c : coded) {
        codes.code[alphabet_position(c.letter)] = c.code;
    }
    check_codes(root, coded);
    require(encode_text(letters, true, quiet), "the encoded file writes");
    check_round_trip(text, codes, root, coded.size());
    free_letter_tree(letters);
    free_huffman_tree(root);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    enter_scratch_dir();
    const std::string text(reinterpret_cast<const char*>(data), size);
    write_file(input_file_name, text);
    memory_console quiet;
    run_table(text, quiet.stream());
    run_tree(text, quiet.stream());
    return 0;
}
