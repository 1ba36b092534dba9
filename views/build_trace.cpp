// SPDX-License-Identifier: MIT
// build_trace.cpp -- recording the leaves and the merges of a build, and printing them.
#include "build_trace.h"

#include <algorithm>
#include <cassert>
#include <cinttypes>
#include <cmath>
#include <initializer_list>

#include "view_text.h"

namespace huffman {

namespace {

std::vector<trace_entry> entries_of(const build_record& record, const huffman_node* const* nodes,
                                    int num_nodes) {
    std::vector<trace_entry> entries;
    entries.reserve(static_cast<std::size_t>(num_nodes));
    for (int i = 0; i < num_nodes; ++i) {
        entries.push_back(entry_of(record, nodes[i]));
    }
    return entries;
}

bool same_order(const std::vector<trace_entry>& a, const std::vector<trace_entry>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const trace_entry& x, const trace_entry& y) { return x.name == y.name; });
}

// -1, 0 or 1 as `a` is less than, equal to or greater than `b`; a NaN compares equal to
// everything, as it never wins the sort's comparison either way.
int compared(double a, double b) { return a > b ? 1 : b > a ? -1 : 0; }
int compared(std::int64_t a, std::int64_t b) { return a > b ? 1 : b > a ? -1 : 0; }

bool disagree(const trace_entry& a, const trace_entry& b) {
    return compared(a.weight, b.weight) != compared(a.count, b.count);
}

// Why the sort of the doubles differs from that of the counts: the pairs of `names` (or, if
// none, of all entries) whose doubles and counts compare differently, in sorted order.
std::vector<entry_disagreement> disagreements_in(const std::vector<trace_entry>& sorted,
                                                 const std::vector<std::string>& names) {
    for (const bool among_marked : {true, false}) {
        std::vector<entry_disagreement> found;
        for (std::size_t i = 0; i < sorted.size(); ++i) {
            for (std::size_t j = i + 1; j < sorted.size(); ++j) {
                const auto marked = [&](const trace_entry& e) {
                    return std::find(names.begin(), names.end(), e.name) != names.end();
                };
                if ((!among_marked || (marked(sorted[i]) && marked(sorted[j]))) &&
                    disagree(sorted[i], sorted[j])) {
                    found.push_back({sorted[i], sorted[j]});
                }
            }
        }
        if (!found.empty()) {
            return found;
        }
    }
    return {};
}

}  // namespace

build_recorder::build_recorder(const symbol_counts& counts) {
    record_.counts = counts;
    for (const std::int64_t count : counts.occurrence) {
        record_.total += count;
    }
}

trace_entry entry_of(const build_record& record, const huffman_node* node) {
    if (node->letter != 0) {
        return {symbol_name(node->letter), node->letter,
                record.counts.occurrence[alphabet_position(node->letter)], node->weight};
    }
    const auto made = std::find(record.parents.begin(), record.parents.end(), node);
    assert(made != record.parents.end());  // every inner node is the parent of a merge
    const std::size_t number = static_cast<std::size_t>(made - record.parents.begin());
    return record.merges[number].parent;
}

void exchange_sort(std::vector<trace_entry>& entries, sort_key key) {
    // The loops of sort_nodes (huffman_tree.cpp), on either key.
    for (std::size_t i = 0; i + 1 < entries.size(); ++i) {
        for (std::size_t j = i + 1; j < entries.size(); ++j) {
            const bool heavier = key == sort_key::weight ? entries[j].weight > entries[i].weight
                                                         : entries[j].count > entries[i].count;
            if (heavier) {
                std::swap(entries[i], entries[j]);
            }
        }
    }
}

void build_recorder::started(const huffman_node* const* nodes, int num_nodes) {
    record_.leaves = entries_of(record_, nodes, num_nodes);
}

void build_recorder::merged(const merge_step& step) {
    assert(step.number == static_cast<int>(record_.merges.size()) + 1 && step.num_nodes >= 2);
    traced_merge merge;
    merge.step = step.number;
    if (record_.merges.empty()) {
        merge.before = record_.leaves;
    } else {
        // The list that the last merge left: its parent in the '1' child's slot, now the last.
        const traced_merge& last = record_.merges.back();
        merge.before.assign(last.sorted.begin(), last.sorted.end() - 2);
        merge.before.push_back(last.parent);
    }
    merge.sorted = entries_of(record_, step.nodes, step.num_nodes);
    merge.exact_sorted = merge.before;
    exchange_sort(merge.exact_sorted, sort_key::count);
    merge.zero = merge.sorted[merge.sorted.size() - 1];
    merge.one = merge.sorted[merge.sorted.size() - 2];
    const std::int64_t count = merge.zero.count + merge.one.count;
    std::string name = "#";
    name.append(std::to_string(step.number));
    merge.parent = {std::move(name), 0, count, step.parent->weight};
    if (!same_order(merge.sorted, merge.exact_sorted)) {
        for (std::size_t i = 0; i < merge.sorted.size(); ++i) {
            if (merge.sorted[i].name != merge.exact_sorted[i].name) {
                merge.decided_by_doubles.push_back(merge.sorted[i].name);
            }
        }
        merge.disagreements = disagreements_in(merge.sorted, merge.decided_by_doubles);
    }
    record_.merges.push_back(std::move(merge));
    record_.parents.push_back(step.parent);
}

int merges_decided_by_doubles(const build_record& record) {
    return static_cast<int>(
        std::count_if(record.merges.begin(), record.merges.end(),
                      [](const traced_merge& m) { return !m.decided_by_doubles.empty(); }));
}

namespace {

std::string entry_text(const trace_entry& entry) {
    std::string text = entry.name;
    text.append(" ").append(std::to_string(entry.count)).append(" ");
    return text.append(weight_text(entry.weight));
}

std::string fraction(std::int64_t count, std::int64_t total) {
    std::string text = std::to_string(count);
    return text.append("/").append(std::to_string(total));
}

const char* relation(int comparison) { return comparison > 0 ? ">" : comparison < 0 ? "<" : "="; }

void add_words(std::vector<std::string>& pieces, std::initializer_list<std::string> words) {
    pieces.insert(pieces.end(), words.begin(), words.end());
}

// Why a parent's double is not the double of its fraction: the sum of its children's doubles,
// told with them. Nothing for a leaf, or a parent whose sum happens to be that double.
void add_sum(std::vector<std::string>& pieces, const build_record& record,
             const trace_entry& entry) {
    const double exact = static_cast<double>(entry.count) / static_cast<double>(record.total);
    const auto made =
        std::find_if(record.merges.begin(), record.merges.end(),
                     [&](const traced_merge& m) { return m.parent.name == entry.name; });
    if (entry.symbol != 0 || made == record.merges.end() || entry.weight == exact) {
        return;
    }
    add_words(pieces, {";", "in", "doubles", entry.name, "=", made->zero.name,
                       exact_weight_text(made->zero.weight), "+", made->one.name,
                       exact_weight_text(made->one.weight), "=",
                       exact_weight_text(entry.weight) + ",", "not", "the", "double", "of",
                       fraction(entry.count, record.total) + ",", exact_weight_text(exact)});
}

// The pieces of the line that says why a merge's order is the doubles' alone: for each pair
// whose doubles and counts compare differently, both weights to 17 digits, both fractions, and
// for each parent among them the sum of doubles that its weight is.
std::vector<std::string> note_pieces(const traced_merge& merge, const build_record& record) {
    std::vector<std::string> pieces = {"ordered", "by", "the", "doubles", "alone:"};
    for (std::size_t k = 0; k < merge.disagreements.size(); ++k) {
        const entry_disagreement& d = merge.disagreements[k];
        if (k > 0) {
            pieces.back() += ";";
        }
        add_words(pieces, {d.first.name, exact_weight_text(d.first.weight),
                           relation(compared(d.first.weight, d.second.weight)), d.second.name,
                           exact_weight_text(d.second.weight) + ",", "but",
                           fraction(d.first.count, record.total),
                           relation(compared(d.first.count, d.second.count)),
                           fraction(d.second.count, record.total)});
        add_sum(pieces, record, d.first);
        add_sum(pieces, record, d.second);
    }
    // A ";" begins each sum: it ends the piece before it instead of standing alone.
    std::vector<std::string> joined;
    for (const std::string& piece : pieces) {
        if (piece == ";" && !joined.empty()) {
            joined.back() += ";";
        } else {
            joined.push_back(piece);
        }
    }
    return joined;
}

void print_entries(wrapped_lines& lines, const std::vector<trace_entry>& entries,
                   const std::vector<std::string>& marked, const char* after_last) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        std::string piece = entry_text(entries[i]);
        if (std::find(marked.begin(), marked.end(), entries[i].name) != marked.end()) {
            piece += '*';
        }
        piece += i + 1 < entries.size() ? "," : after_last;
        lines.add(piece);
    }
}

}  // namespace

void print_trace(std::FILE* out, const build_record& record, int width) {
    const std::string indent = "    ";
    {
        wrapped_lines lines(out, width, "Weights:", indent);
        for (const std::string& piece :
             {std::string("counts"), std::string("out"), std::string("of"),
              std::to_string(record.total), std::string("(each"), std::string("entry:"),
              std::string("name,"), std::string("count,"), std::string("weight)")}) {
            lines.add(piece);
        }
    }
    if (record.leaves.empty()) {
        std::fputs("Leaves: none\n", out);
    } else {
        wrapped_lines lines(out, width, "Leaves:", indent);
        print_entries(lines, record.leaves, {}, "");
    }
    for (const traced_merge& merge : record.merges) {
        {
            wrapped_lines lines(out, width, "Merge " + std::to_string(merge.step) + ":", indent);
            print_entries(lines, merge.sorted, merge.decided_by_doubles, "");
            for (const std::string& piece :
                 {std::string("->"), "0: " + merge.zero.name + ",", "1: " + merge.one.name + ",",
                  "parent " + entry_text(merge.parent)}) {
                lines.add(piece);
            }
        }
        if (!merge.decided_by_doubles.empty()) {
            wrapped_lines lines(out, width, indent + "*", indent + "  ");
            for (const std::string& piece : note_pieces(merge, record)) {
                lines.add(piece);
            }
        }
    }
}

}  // namespace huffman
