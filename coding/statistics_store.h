// SPDX-License-Identifier: MIT
// statistics_store.h -- what a statistics store answers, and the stages from counts to codes.
//
// A run goes, in order: count the text (input_text.h), hand the counts to the store, compute
// the frequencies, rank them, build the Huffman tree from the store's leaves (huffman_tree.h),
// assign every symbol its code (huffman_codes.h); then the table can be printed and the text
// encoded (encoded_file.h, parallel_coder.h). treecoder's store is a search tree
// (treecoder/letter_tree.h), tablecoder's a table of 27 rows (tablecoder/letter_table.h); both
// answer statistics_store, and code_letters runs the stages over either.
#pragma once

#include <concepts>
#include <cstdio>
#include <utility>

#include "huffman_codes.h"
#include "huffman_tree.h"
#include "input_text.h"
#include "view_text.h"

namespace huffman {

// Everything a run asks of a statistics store, in the order of a run. `coded` is the store
// once its codes are assigned.
template <class Store>
concept statistics_store = std::default_initializable<Store> &&
    requires(Store& store, const Store& coded, const symbol_counts& counts,
             const huffman_node* huffman_root, merge_observer* observer, std::FILE* out) {
    init_letters(store);
    count_letters(store, counts);
    compute_frequencies(store);
    rank_letters(store);
    { build_huffman_tree(coded) } -> std::same_as<huffman_tree>;
    { build_huffman_tree(coded, observer) } -> std::same_as<huffman_tree>;
    assign_codes(store, huffman_root);
    print_letters(coded, out);
    { letter_codes(coded) } -> std::same_as<symbol_codes>;
};

// A store that can draw the structure holding its counts, for --letters: only a search tree
// has a shape worth drawing, so only treecoder's store answers it.
template <class Store>
concept letter_view_store = requires(const Store& coded, view_format format, std::FILE* out) {
    print_letter_view(coded, format, out);
};

// The stages after counting, in order, as code_letters announces them.
enum class coding_stage { frequencies, ranks, tree, codes };

// The stages from the counts to the codes over an initialised store; `announce` (a callable
// taking a coding_stage) is called as each stage after the hand-over of the counts begins, for
// the programs' progress lines. `observer`, when given, sees every merge of the build. Returns
// the tree whose codes the store now holds.
template <statistics_store Store, std::invocable<coding_stage> Announce>
huffman_tree code_letters(Store& store, const symbol_counts& counts, Announce&& announce,
                          merge_observer* observer = nullptr) {
    count_letters(store, counts);
    announce(coding_stage::frequencies);
    compute_frequencies(store);
    announce(coding_stage::ranks);
    rank_letters(store);
    announce(coding_stage::tree);
    huffman_tree huffman_root = build_huffman_tree(std::as_const(store), observer);
    announce(coding_stage::codes);
    assign_codes(store, huffman_root.get());
    return huffman_root;
}

// The same stages announced to nobody, as the views, the tests and the benchmarks run them.
template <statistics_store Store>
huffman_tree code_letters(Store& store, const symbol_counts& counts,
                          merge_observer* observer = nullptr) {
    return code_letters(
        store, counts, [](coding_stage) {}, observer);
}

}  // namespace huffman
