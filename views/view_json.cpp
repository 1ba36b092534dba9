// SPDX-License-Identifier: MIT
// view_json.cpp -- building the JSON document of the views.
#include "view_json.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace huffman {

using json = nlohmann::ordered_json;

namespace {

json entry_json(const trace_entry& entry) {
    // Every value is a pair whose first part is a string, so the library builds an object, not an
    // array, and ordered_json keeps the keys in the order written.
    return {{"name", entry.name}, {"count", entry.count}, {"weight", weight_json(entry.weight)}};
}

json entries_json(const std::vector<trace_entry>& entries) {
    // Starting from an explicit array makes an empty list print as []; a default-constructed json
    // would stay null.
    json list = json::array();
    for (const trace_entry& entry : entries) {
        list.push_back(entry_json(entry));
    }
    return list;
}

template <class T>
json optional_json(const std::optional<T>& value) {
    // Both arms have to be json for the conditional to have one type. An empty optional becomes
    // null, so the key stays in the document.
    return value ? json(*value) : json(nullptr);
}

json node_json(const huffman_node* node, const build_record& record, const std::string& code) {
    const trace_entry entry = entry_of(record, node);
    // The leaf and the inner node both extend this object, so name, count and weight come first in
    // either. Nothing is folded here, unlike in the text drawing: a subtree of count 0 is written
    // out in full.
    json drawn = entry_json(entry);
    if (node->letter != 0) {
        // The one-character string matters: a bare char would be stored as a number, 'e' as 101
        // instead of "e".
        drawn["symbol"] = std::string(1, node->letter);
        // The code of a leaf that is the root stays an empty string here, not the "(empty)" that
        // the text shows.
        drawn["code"] = code;
        return drawn;
    }
    drawn["zero"] = node_json(node->left, record, code + '0');
    drawn["one"] = node_json(node->right, record, code + '1');
    return drawn;
}

}  // namespace

// JSON has no way to write NaN, so a weight that came from 0.0 / 0.0 is stored as null.
json weight_json(double weight) { return std::isnan(weight) ? json(nullptr) : json(weight); }

json table_json(const std::vector<table_row>& rows) {
    json table = json::array();
    for (const table_row& row : rows) {
        // The frequency goes through weight_json because it can be NaN when nothing was counted.
        table.push_back({{"symbol", std::string(1, row.symbol)},
                         {"ascii", row.ascii},
                         {"count", row.count},
                         {"frequency", weight_json(row.frequency)},
                         {"order", row.order},
                         {"code", row.code}});
    }
    return table;
}

json trace_json(const build_record& record) {
    json merges = json::array();
    for (const traced_merge& merge : record.merges) {
        // A merge without disagreements keeps its key with the value [], so a reader can loop over
        // it without a test.
        json disagreements = json::array();
        for (const entry_disagreement& d : merge.disagreements) {
            disagreements.push_back(
                {{"first", entry_json(d.first)}, {"second", entry_json(d.second)}});
        }
        merges.push_back({{"step", merge.step},
                          {"before", entries_json(merge.before)},
                          {"sorted", entries_json(merge.sorted)},
                          {"exact_sorted", entries_json(merge.exact_sorted)},
                          {"zero", entry_json(merge.zero)},
                          {"one", entry_json(merge.one)},
                          {"parent", entry_json(merge.parent)},
                          {"decided_by_doubles", merge.decided_by_doubles},
                          {"disagreements", disagreements}});
    }
    // With no merges, as for a tree of one leaf, "merges" is [] and "start" still lists the
    // leaves.
    return {{"total", record.total}, {"start", entries_json(record.leaves)}, {"merges", merges}};
}

json tree_json(const huffman_node* root, const build_record& record) {
    return root == nullptr ? json(nullptr) : node_json(root, record, "");
}

json summary_json(const code_figures& figures, const code_accounting& accounting,
                  int merges_decided_by_doubles) {
    // These are the terms of the accounting identity gathered in one place. The uncounted
    // characters and the encoded bits appear again at the top level below, read from the same
    // fields, so the two places agree.
    const json terms = {
        {"counted_bits", accounting.counted_bits},
        {"uncounted", accounting.uncounted_as_space},
        {"space_code_length", optional_json(accounting.space_length)},
        {"encoded_bits", accounting.encoded_bits},
        {"balances", accounting.balances()},
    };
    return {
        {"characters_read", accounting.characters_read},
        {"symbols_counted", figures.symbols_counted},
        {"uncounted_as_space", accounting.uncounted_as_space},
        {"left_out", accounting.left_out},
        {"encoded_bits", accounting.encoded_bits},
        {"distinct_symbols", figures.distinct_symbols},
        {"entropy", optional_json(figures.entropy)},
        {"average_code_length", optional_json(figures.average_length)},
        {"efficiency", optional_json(figures.efficiency)},
        {"redundancy", optional_json(figures.redundancy)},
        {"fixed_length_code", optional_json(figures.fixed_length)},
        {"kraft_sum", optional_json(figures.kraft_sum)},
        {"merges_decided_by_doubles", merges_decided_by_doubles},
        {"accounting", terms},
    };
}

void print_json(std::FILE* out, const nlohmann::ordered_json& document) {
    // The whole text is built before any of it is written. dump escapes a NUL inside a string, so
    // c_str() cuts nothing off. By default it throws on a string that is not valid UTF-8, so a
    // symbol, stored as a single byte, has to be ASCII.
    std::fputs(document.dump(2).c_str(), out);
    std::fputc('\n', out);
}

}  // namespace huffman
