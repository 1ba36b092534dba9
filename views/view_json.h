// SPDX-License-Identifier: MIT
// view_json.h -- the statistics table and the learner's views as one JSON document, for
// programs that read them (the playground page) rather than people.
//
// The document holds what the text views show, without their rounding: every weight and
// frequency is the double that the program compares, written in the shortest form that reads
// back as that same double, and every list is given in full. docs/views.schema.json describes
// it; a weight that is not a number (tablecoder on a text with no symbol) is null.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "build_trace.h"
#include "code_summary.h"
#include "huffman_tree.h"
#include "statistics_table.h"

namespace huffman {

#ifdef HUFFMAN_JSON_VIEW
inline constexpr bool json_view_built = true;
#else
inline constexpr bool json_view_built = false;
#endif

}  // namespace huffman

#ifdef HUFFMAN_JSON_VIEW
#include <nlohmann/json_fwd.hpp>

namespace huffman {

// A double as the document holds it: a number, or null for a NaN.
nlohmann::ordered_json weight_json(double weight);

// [{"symbol", "ascii", "count", "frequency", "order", "code"}, ...] in the order given.
nlohmann::ordered_json table_json(const std::vector<table_row>& rows);

// {"start": [entry...], "merges": [{"step", "before", "sorted", "exact_sorted", "zero", "one",
// "parent", "decided_by_doubles", "disagreements"}...]}, entry = {"name", "count", "weight"}.
nlohmann::ordered_json trace_json(const build_record& record);

// The node below `root`: {"name", "count", "weight", "zero", "one"} for an inner node,
// {"name", "symbol", "count", "weight", "code"} for a leaf; null for no tree.
nlohmann::ordered_json tree_json(const huffman_node* root, const build_record& record);

// Every figure of the summary by its snake_case name, null for one with no value, and
// "accounting" with the terms of the identity.
nlohmann::ordered_json summary_json(const code_figures& figures, const code_accounting& accounting,
                                    int merges_decided_by_doubles);

// Prints `document` indented by two blanks, then a line end.
void print_json(std::FILE* out, const nlohmann::ordered_json& document);

}  // namespace huffman
#endif
