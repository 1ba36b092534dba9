// SPDX-License-Identifier: MIT
// statistics_store.h -- what a statistics store answers, and the stages from counts to codes.
//
// A run goes, in order: count the text (input_text.h), hand the counts to the store, compute
// the frequencies, rank them, build the Huffman tree from the store's leaves (huffman_tree.h),
// assign every symbol its code (huffman_codes.h). treecoder's store is a search tree
// (treecoder/letter_tree.h), tablecoder's a table of 27 rows (tablecoder/letter_table.h); both
// answer statistics_store. code_text runs the stages over either and hands back a coded_text,
// after which nothing depends on the store: it is the one place where a store's type must be
// known, instantiated by each program's main.
#pragma once

#include <concepts>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "coded_text.h"
#include "huffman_codes.h"
#include "huffman_tree.h"
#include "input_text.h"
#include "statistics_table.h"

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
    { letter_rows(coded) } -> std::same_as<std::vector<table_row>>;
};

// A store that keeps its counts in a search tree whose shape a reader can be shown (--letters):
// only treecoder's.
template <class Store>
concept letter_view_store = requires(const Store& coded) {
    { letter_shape_of(coded) } -> std::same_as<letter_shape>;
};

// The stages after counting, in order, as code_letters announces them.
enum class coding_stage { frequencies, ranks, tree, codes };

using stage_announcer = std::function<void(coding_stage)>;

// The stages from the counts to the codes over an initialised store; `announce` is called as
// each stage after the hand-over of the counts begins, for the programs' progress lines.
// `observer`, when given, sees every merge of the build. Returns the tree whose codes the store
// now holds.
template <statistics_store Store>
huffman_tree code_letters(Store& store, const symbol_counts& counts,
                          const stage_announcer& announce, merge_observer* observer = nullptr) {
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

// The same stages announced to nobody, as the tests and the benchmarks run them.
template <statistics_store Store>
huffman_tree code_letters(Store& store, const symbol_counts& counts,
                          merge_observer* observer = nullptr) {
    return code_letters(
        store, counts, [](coding_stage) {}, observer);
}

namespace store_detail {
// What print_letters prints, as text.
template <class Print>
std::string printed(const Print& print) {
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* const memory = open_memstream(&text, &size);
    if (memory == nullptr) {
        throw std::bad_alloc();
    }
    print(memory);
    std::fclose(memory);
    const std::unique_ptr<char, decltype(&std::free)> owned(text, &std::free);
    return std::string(text, size);
}
}  // namespace store_detail

// Codes the text of `counts` in a store of its own, as code_letters does, and hands back all
// that the rest of the run needs of it.
template <statistics_store Store>
coded_text code_text(const symbol_counts& counts, const stage_announcer& announce,
                     merge_observer* observer) {
    Store store{};
    init_letters(store);
    coded_text coded;
    coded.counts = counts;
    coded.tree = code_letters(store, counts, announce, observer);
    const Store& done = store;
    coded.codes = table_of(letter_codes(done));
    coded.table = store_detail::printed([&](std::FILE* out) { print_letters(done, out); });
    coded.rows = letter_rows(done);
    if constexpr (letter_view_store<Store>) {
        coded.letters = letter_shape_of(done);
    }
    return coded;
}

// The signature of code_text<Store>: how a program hands its store to the shell.
using text_coder = coded_text (*)(const symbol_counts&, const stage_announcer&, merge_observer*);

}  // namespace huffman
