// SPDX-License-Identifier: MIT
// build_trace.h -- the build of the Huffman tree told merge by merge: recorded as it happens,
// then printed for a reader or handed to the JSON view.
//
// The exchange sort decides every tie, so a reader who wants to know why a code is what it is
// must see the live entries in the order each sort left them. Each entry shows its count
// beside the weight that the sort compares, so that a parent can be added up by hand:
//
//     Weights: counts out of 8 (each entry: name, count, weight)
//     Leaves: space 2 0.250000, A 1 0.125000, E 2 0.250000, N 1 0.125000, T 2 0.250000
//     Merge 1: space 2 0.250000, E 2 0.250000, T 2 0.250000, N 1 0.125000,
//         A 1 0.125000 -> 0: A, 1: N, parent #1 2 0.250000
//
// A leaf is named by its symbol, an inner node by the number of the merge that made it.
//
// The weights are doubles, and a parent's weight is the sum of its children's doubles, which
// may miss the double nearest its exact fraction (count / total) by its last bit. Where that
// makes the sort order the entries otherwise than the same sort on the exact counts would, the
// trace marks the entries concerned with '*' and adds a line that names them with both weights
// to 17 significant digits, their fractions, and the sum of doubles that a parent's weight is.
// The codes are those of the doubles; the marks only explain them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "alphabet.h"
#include "huffman_tree.h"
#include "input_text.h"

namespace huffman {

// A live entry of the build as a reader sees it.
struct trace_entry {
    std::string name;  // "space", "E", or "#3" for the parent made by merge 3
    char symbol = 0;   // the leaf's symbol; 0 for an inner node
    std::int64_t count = 0;
    double weight = 0.0;
};

// Two entries whose counts and doubles compare differently: `first` stands before `second` in
// the order of the doubles.
struct entry_disagreement {
    trace_entry first;
    trace_entry second;
};

struct traced_merge {
    int step = 0;                           // 1 for the first merge
    std::vector<trace_entry> before;        // the live entries before the sort
    std::vector<trace_entry> sorted;        // as the sort of the doubles left them
    std::vector<trace_entry> exact_sorted;  // as the same sort on the exact counts leaves them
    trace_entry zero;                       // the last sorted entry: the '0' child
    trace_entry one;                        // the one before it: the '1' child
    trace_entry parent;
    // The entries that stand elsewhere in `sorted` than in `exact_sorted`, in sorted order;
    // empty when the doubles order them as the counts would.
    std::vector<std::string> decided_by_doubles;
    // The pairs among those entries (or, should there be none, among all entries) whose
    // counts and doubles compare differently: why the orders differ.
    std::vector<entry_disagreement> disagreements;
};

struct build_record {
    std::int64_t total = 0;  // the sum of the counts: the denominator of every weight
    symbol_counts counts;
    std::vector<trace_entry> leaves;  // as the store placed them, before the first sort
    std::vector<traced_merge> merges;
    std::vector<const huffman_node*> parents;  // parents[k - 1] is #k
};

// A merge_observer that records one build. The nodes in `parents` belong to the tree built.
class build_recorder final : public merge_observer {
  public:
    explicit build_recorder(const symbol_counts& counts);

    void started(const huffman_node* const* nodes, int num_nodes) override;
    void merged(const merge_step& step) override;

    const build_record& record() const { return record_; }

  private:
    build_record record_;
};

// The entry of `node`, a node of the tree whose build `record` holds.
trace_entry entry_of(const build_record& record, const huffman_node* node);

// The exchange sort of huffman_tree.h on `entries`, comparing either the weights (as the build
// does) or the exact counts.
enum class sort_key { weight, count };
void exchange_sort(std::vector<trace_entry>& entries, sort_key key);

// The number of merges whose order only the doubles decided.
int merges_decided_by_doubles(const build_record& record);

// Prints the trace: the weights line, the leaves line, and one block per merge, every line
// at most `width` columns (a list wraps onto lines indented by four blanks).
void print_trace(std::FILE* out, const build_record& record, int width);

}  // namespace huffman
