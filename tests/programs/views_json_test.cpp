// SPDX-License-Identifier: MIT
// views_json_test.cpp -- the --json document of both programs, read once per text, held
// against what the same program says otherwise (the table that -qa1 prints and the encoded file
// it writes), against the text itself and against the schema (by python3-jsonschema, a
// validator that is not this project's); and the text views held against the document, byte
// for byte. So each fact about the views is checked once, on the document: the trace builds
// the tree whose codes the table prints, the tree leads to each code, the letters are the
// search tree of the text, the summary accounts for every bit of the encoded file. The views'
// exact drawings on small texts worked out by hand are in ../views/learner_views_test.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "command_runner.h"
#include "input_text.h"
#include "test_files.h"
#include "test_texts.h"

namespace {

using json = nlohmann::ordered_json;

const std::string treecoder = TREECODER_PATH;
const std::string tablecoder = TABLECODER_PATH;
const std::string programs[] = {treecoder, tablecoder};

// The texts that show what the views must tell apart, and the sample.
std::vector<view_text> json_texts() {
    std::vector<view_text> texts = telling_texts();
    texts.push_back({"sample", sample_text()});
    return texts;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

class views_json : public in_scratch_dir {
  protected:
    command_run run(const std::string& program, std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), program);
        return run_command(arguments, dir());
    }
    // The standard output of a run that must succeed with nothing on standard error.
    std::string printed(const std::string& program, const std::vector<std::string>& arguments) {
        const command_run done = run(program, arguments);
        EXPECT_EQ(done.status, 0) << arguments.front();
        EXPECT_EQ(done.err, "") << arguments.front();
        return done.out;
    }
    json document(const std::string& program, const std::vector<std::string>& options) {
        std::vector<std::string> arguments = options;
        arguments.emplace_back("input.txt");
        return json::parse(printed(program, arguments));
    }
};

// A weight or a figure of the document as the double it stands for: null is not a number.
double number_of(const json& value) { return value.is_null() ? std::nan("") : value.get<double>(); }

bool same_double(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// The rows of the document's table, by symbol.
std::map<std::string, json> rows_by_symbol(const json& document) {
    std::map<std::string, json> rows;
    for (const json& row : document["table"]) {
        rows[row["symbol"].get<std::string>()] = row;
    }
    return rows;
}

std::string name_of_symbol(const std::string& symbol) { return symbol == " " ? "space" : symbol; }

// The table, row by row, as -qa1 prints it.
std::string table_as_printed(const json& document) {
    std::string rows = "Letter ASCII  Occurence Frequency Order  Huffman\n";
    for (const json& row : document["table"]) {
        char line[256];
        std::snprintf(line, sizeof line, "%-7c%-7d%-10lld%-10.4f%-7d%s\n",
                      row["symbol"].get<std::string>()[0], row["ascii"].get<int>(),
                      row["count"].get<long long>(), number_of(row["frequency"]),
                      row["order"].get<int>(), row["code"].get<std::string>().c_str());
        rows += line;
    }
    return rows;
}

// The text coded character by character with the document's codes, as the encoding folds it:
// what counting skips is coded as the space, and a symbol with no row is left out.
std::string encoded_with(const json& document, const std::string& text) {
    const std::map<std::string, json> rows = rows_by_symbol(document);
    std::string bits;
    for (const char c : text) {
        const auto row =
            rows.find(std::string(1, huffman::fold_for_encode(static_cast<unsigned char>(c))));
        if (row != rows.end()) {
            bits += row->second["code"].get<std::string>();
        }
    }
    return bits;
}

// Every leaf of the tree stands where its code leads, with its row's count, and every inner
// node counts and weighs what its children do.
void expect_each_leaf_where_its_code_leads(const json& node, const std::string& path,
                                           const std::map<std::string, json>& rows,
                                           std::set<std::string>& leaves) {
    const std::string name = node["name"];
    if (node.contains("symbol")) {
        const std::string symbol = node["symbol"];
        ASSERT_EQ(rows.count(symbol), 1u) << name;
        EXPECT_EQ(name, name_of_symbol(symbol));
        EXPECT_EQ(node["code"], path) << name;
        EXPECT_EQ(rows.at(symbol)["code"], path) << name;
        EXPECT_EQ(node["count"], rows.at(symbol)["count"]) << name;
        EXPECT_TRUE(leaves.insert(symbol).second) << name << " twice";
        return;
    }
    EXPECT_EQ(node["count"].get<long long>(),
              node["zero"]["count"].get<long long>() + node["one"]["count"].get<long long>())
        << name;
    EXPECT_TRUE(same_double(number_of(node["weight"]),
                            number_of(node["zero"]["weight"]) + number_of(node["one"]["weight"])))
        << name;
    expect_each_leaf_where_its_code_leads(node["zero"], path + "0", rows, leaves);
    expect_each_leaf_where_its_code_leads(node["one"], path + "1", rows, leaves);
}

std::vector<std::string> names_in(const json& entries) {
    std::vector<std::string> names;
    for (const json& entry : entries) {
        names.push_back(entry["name"]);
    }
    return names;
}

std::multiset<std::string> name_set(const json& entries) {
    const std::vector<std::string> names = names_in(entries);
    return {names.begin(), names.end()};
}

// -1, 0 or 1 as `a` is below, equal to or above `b`.
template <class Number>
int compared(Number a, Number b) {
    return (a > b) - (a < b);
}

void pre_order_names(const json& letter, std::vector<std::string>& names) {
    if (!letter.is_null()) {
        names.push_back(name_of_symbol(letter["symbol"]));
        pre_order_names(letter["left"], names);
        pre_order_names(letter["right"], names);
    }
}

// The codes of every leaf below `name`, from the children that the merges give it.
void codes_below(const std::string& name, const std::map<std::string, const json*>& made,
                 const std::string& code, std::map<std::string, std::string>& codes) {
    const auto merge = made.find(name);
    if (merge == made.end()) {
        codes[name] = code;
        return;
    }
    codes_below((*merge->second)["zero"]["name"], made, code + "0", codes);
    codes_below((*merge->second)["one"]["name"], made, code + "1", codes);
}

// The trace starts from the store's leaves and, merge by merge, sorts the live entries by
// their weights (and, apart, by their exact counts), joins the last two into the next parent,
// and so builds a tree whose codes are the table's.
void expect_the_merges_build_the_tables_codes(const json& document, bool search_tree) {
    const json& trace = document["trace"];
    const std::map<std::string, json> rows = rows_by_symbol(document);
    const long long total = document["total"];
    EXPECT_EQ(trace["total"], total);
    std::vector<std::string> leaves;
    if (search_tree) {  // the search tree's symbols, walked root first
        pre_order_names(document["letters"]["tree"], leaves);
    } else {  // the rows, in the order the table prints them
        for (const json& row : document["table"]) {
            leaves.push_back(name_of_symbol(row["symbol"]));
        }
    }
    EXPECT_EQ(names_in(trace["start"]), leaves);
    for (const json& leaf : trace["start"]) {
        const json& row = rows.at(leaf["name"] == "space" ? " " : leaf["name"].get<std::string>());
        EXPECT_EQ(leaf["count"], row["count"]) << leaf["name"];
        EXPECT_TRUE(same_double(number_of(leaf["weight"]), number_of(row["frequency"])))
            << leaf["name"];
    }
    json live = trace["start"];
    std::map<std::string, const json*> made;
    int flagged = 0;
    for (const json& merge : trace["merges"]) {
        const int step = static_cast<int>(made.size()) + 1;
        // (Built by append: g++ 12 warns falsely of an overlap in "#" + std::to_string(...).)
        const std::string parent_name = std::string("#").append(std::to_string(step));
        SCOPED_TRACE("merge " + std::to_string(step));
        EXPECT_EQ(merge["step"], step);
        EXPECT_EQ(merge["before"], live);
        const json& sorted = merge["sorted"];
        const json& exact = merge["exact_sorted"];
        EXPECT_EQ(name_set(sorted), name_set(live));
        EXPECT_EQ(name_set(exact), name_set(live));
        ASSERT_GE(sorted.size(), 2u);
        std::vector<std::string> misplaced;
        for (std::size_t i = 0; i < sorted.size(); ++i) {
            if (i > 0) {
                EXPECT_FALSE(number_of(sorted[i]["weight"]) > number_of(sorted[i - 1]["weight"]))
                    << "heavier after lighter at " << i;
                EXPECT_LE(exact[i]["count"], exact[i - 1]["count"]) << i;
            }
            if (sorted[i]["name"] != exact[i]["name"]) {
                misplaced.push_back(sorted[i]["name"]);
            }
        }
        EXPECT_EQ(merge["decided_by_doubles"], misplaced);
        EXPECT_EQ(merge["disagreements"].empty(), misplaced.empty());
        const std::vector<std::string> order = names_in(sorted);
        for (const json& pair : merge["disagreements"]) {
            const json& first = pair["first"];
            const json& second = pair["second"];
            EXPECT_LT(std::find(order.begin(), order.end(), first["name"]) - order.begin(),
                      std::find(order.begin(), order.end(), second["name"]) - order.begin());
            EXPECT_NE(compared(number_of(first["weight"]), number_of(second["weight"])),
                      compared(first["count"].get<long long>(), second["count"].get<long long>()))
                << first["name"] << " and " << second["name"];
        }
        flagged += misplaced.empty() ? 0 : 1;
        const json& zero = sorted[sorted.size() - 1];
        const json& one = sorted[sorted.size() - 2];
        EXPECT_EQ(merge["zero"], zero);
        EXPECT_EQ(merge["one"], one);
        const json& parent = merge["parent"];
        EXPECT_EQ(parent["name"], parent_name);
        EXPECT_EQ(parent["count"].get<long long>(),
                  zero["count"].get<long long>() + one["count"].get<long long>());
        EXPECT_TRUE(same_double(number_of(parent["weight"]),
                                number_of(zero["weight"]) + number_of(one["weight"])));
        live = sorted;
        live.erase(live.size() - 1);
        live.erase(live.size() - 1);
        live.push_back(parent);
        made[parent["name"]] = &merge;
    }
    EXPECT_EQ(trace["merges"].size(), rows.empty() ? 0 : rows.size() - 1);
    EXPECT_EQ(document["summary"]["merges_decided_by_doubles"], flagged);
    std::map<std::string, std::string> codes;
    if (!rows.empty()) {
        codes_below(live[0]["name"], made, "", codes);
        EXPECT_EQ(document["tree"]["name"], live[0]["name"]);
    }
    std::map<std::string, std::string> table_codes;
    for (const auto& [symbol, row] : rows) {
        table_codes[name_of_symbol(symbol)] = row["code"];
    }
    EXPECT_EQ(codes, table_codes);
}

// The symbols of `text` in the order they first appear, as counting folds them.
std::string first_seen_in(const std::string& text) {
    std::string seen;
    for (const char c : text) {
        const std::optional<char> symbol = huffman::fold_for_count(static_cast<unsigned char>(c));
        if (symbol && seen.find(*symbol) == std::string::npos) {
            seen += *symbol;
        }
    }
    return seen;
}

// A binary search tree of symbols by character code, written again: its nodes' symbols and
// children, nodes[0] the root.
struct search_node {
    char symbol;
    int left = -1;
    int right = -1;
};

std::vector<search_node> search_tree_of(const std::string& inserted) {
    std::vector<search_node> nodes;
    for (const char symbol : inserted) {
        int* link = nullptr;
        for (int at = nodes.empty() ? -1 : 0; at >= 0; at = *link) {
            search_node& node = nodes[static_cast<std::size_t>(at)];
            link = symbol < node.symbol ? &node.left : &node.right;
        }
        if (link != nullptr) {
            *link = static_cast<int>(nodes.size());
        }
        nodes.push_back({symbol});
    }
    return nodes;
}

void expect_letter_is(const json& letter, const std::vector<search_node>& nodes, int at,
                      const std::map<std::string, json>& rows, std::string& in_order) {
    ASSERT_EQ(letter.is_null(), at < 0);
    if (at < 0) {
        return;
    }
    const search_node& expected = nodes[static_cast<std::size_t>(at)];
    const std::string symbol = letter["symbol"];
    ASSERT_EQ(symbol, std::string(1, expected.symbol));
    ASSERT_EQ(rows.count(symbol), 1u) << symbol;
    EXPECT_EQ(letter["count"], rows.at(symbol)["count"]) << symbol;
    EXPECT_EQ(letter["rank"], rows.at(symbol)["order"]) << symbol;
    expect_letter_is(letter["left"], nodes, expected.left, rows, in_order);
    in_order += symbol;
    expect_letter_is(letter["right"], nodes, expected.right, rows, in_order);
}

// treecoder's letters: the symbols in the order the text first shows them, inserted into a
// search tree in that order, each node with its row's count and rank; in order, the table.
void expect_letters_are_the_search_tree_of_the_text(const json& document, const std::string& text) {
    const json& letters = document["letters"];
    const std::string seen = first_seen_in(text);
    EXPECT_EQ(letters["first_seen"], seen);
    std::string in_order;
    expect_letter_is(letters["tree"], search_tree_of(seen), seen.empty() ? -1 : 0,
                     rows_by_symbol(document), in_order);
    std::string table_order;
    for (const json& row : document["table"]) {
        table_order += row["symbol"].get<std::string>();
    }
    EXPECT_EQ(in_order, table_order);
}

// The summary's counts against the table and the text, its bits against the encoded file.
void expect_the_summary_accounts_for_every_bit(const json& document, const std::string& text,
                                               const std::string& encoded) {
    const json& summary = document["summary"];
    const json& accounting = summary["accounting"];
    long long counted = 0;
    long long counted_bits = 0;
    long long distinct = 0;
    std::optional<long long> space_length;
    for (const json& row : document["table"]) {
        const long long count = row["count"];
        const long long length = static_cast<long long>(row["code"].get<std::string>().size());
        counted += count;
        counted_bits += count * length;
        distinct += count > 0 ? 1 : 0;
        if (row["symbol"] == " ") {
            space_length = length;
        }
    }
    const long long read = static_cast<long long>(text.size());
    const long long uncounted = read - counted;
    const long long bits = static_cast<long long>(encoded.size());
    EXPECT_EQ(document["total"], counted);
    EXPECT_EQ(summary["characters_read"], read);
    EXPECT_EQ(summary["symbols_counted"], counted);
    EXPECT_EQ(summary["uncounted_as_space"], space_length ? uncounted : 0);
    EXPECT_EQ(summary["left_out"], space_length ? 0 : uncounted);
    EXPECT_EQ(summary["encoded_bits"], bits);
    EXPECT_EQ(summary["distinct_symbols"], distinct);
    if (counted == 0) {
        EXPECT_TRUE(summary["average_code_length"].is_null());
    } else {
        EXPECT_DOUBLE_EQ(summary["average_code_length"].get<double>(),
                         static_cast<double>(counted_bits) / static_cast<double>(counted));
    }
    EXPECT_EQ(accounting["counted_bits"], counted_bits);
    EXPECT_EQ(accounting["uncounted"], space_length ? uncounted : 0);
    EXPECT_EQ(accounting["space_code_length"], space_length ? json(*space_length) : json());
    EXPECT_EQ(accounting["encoded_bits"], bits);
    EXPECT_EQ(accounting["balances"], true);
    EXPECT_EQ(counted_bits + (space_length ? uncounted * *space_length : 0), bits);
}

// The text views, written again from the document: what the text views would print if they
// showed exactly what the document holds.
std::string six_places(const json& weight) {
    if (weight.is_null()) {
        return "nan";
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.6f", weight.get<double>());
    return text;
}

std::string entry_text(const json& entry) {
    return entry["name"].get<std::string>() + " " +
           std::to_string(entry["count"].get<long long>()) + " " + six_places(entry["weight"]);
}

std::string trace_from(const json& trace) {
    std::string text = "Weights: counts out of " + std::to_string(trace["total"].get<long long>()) +
                       " (each entry: name, count, weight)\nLeaves:";
    for (std::size_t i = 0; i < trace["start"].size(); ++i) {
        text += (i == 0 ? " " : ", ") + entry_text(trace["start"][i]);
    }
    text += trace["start"].empty() ? " none\n" : "\n";
    for (const json& merge : trace["merges"]) {
        const std::vector<std::string> marked = merge["decided_by_doubles"];
        text += "Merge " + std::to_string(merge["step"].get<int>()) + ":";
        for (std::size_t i = 0; i < merge["sorted"].size(); ++i) {
            const json& entry = merge["sorted"][i];
            const bool mark =
                std::find(marked.begin(), marked.end(), entry["name"]) != marked.end();
            text += (i == 0 ? " " : ", ") + entry_text(entry) + (mark ? "*" : "");
        }
        text += " -> 0: " + merge["zero"]["name"].get<std::string>() +
                ", 1: " + merge["one"]["name"].get<std::string>() + ", parent " +
                entry_text(merge["parent"]) + "\n";
        if (!marked.empty()) {
            text += "    * ordered by the doubles alone:";
            for (const json& pair : merge["disagreements"]) {
                for (const char* side : {"first", "second"}) {
                    char weight[64];
                    std::snprintf(weight, sizeof weight, "%.17g",
                                  pair[side]["weight"].get<double>());
                    text.append(" ").append(pair[side]["name"].get<std::string>());
                    text.append(" ").append(weight);
                }
            }
            text += "\n";
        }
    }
    return text;
}

// A note line of the text trace, reduced to the names and weights of the pairs it gives (each
// "NAME WEIGHT > NAME WEIGHT, but ..."; the sums after "in doubles" left out).
std::string names_and_weights(const std::string& note) {
    std::string reduced = "    * ordered by the doubles alone:";
    const std::string pairs = note.substr(note.find("alone: ") + 7);
    for (std::size_t start = 0; start < pairs.size();) {
        const std::size_t end = std::min(pairs.find("; ", start), pairs.size());
        const std::string segment = pairs.substr(start, end - start);
        start = end + 2;
        if (segment.starts_with("in doubles")) {
            continue;
        }
        std::string words = segment.substr(0, segment.find(", but "));
        words.erase(std::remove(words.begin(), words.end(), ','), words.end());
        // "A 0.1 > B 0.2": the names and weights, without the relation.
        const std::size_t relation = words.find_first_of("<>=");
        reduced.append(" ").append(words.substr(0, relation - 1));
        reduced.append(" ").append(words.substr(relation + 2));
    }
    return reduced;
}

void tree_lines(const json& node, const std::string& code, const std::string& prefix,
                const std::string& branch, std::string& text) {
    const std::string head = node["name"].get<std::string>() + ": count " +
                             std::to_string(node["count"].get<long long>()) + ", weight " +
                             six_places(node["weight"]);
    if (node.contains("symbol")) {
        const std::string shown = node["code"].get<std::string>();
        text += branch + head + ", code " + (shown.empty() ? "(empty)" : shown) + "\n";
        return;
    }
    if (node["count"] == 0) {
        std::vector<std::string> symbols;
        std::vector<const json*> pending = {&node};
        while (!pending.empty()) {  // the leaves, '0' side first
            const json* below = pending.back();
            pending.pop_back();
            if (below->contains("symbol")) {
                symbols.push_back((*below)["name"]);
            } else {
                pending.push_back(&(*below)["one"]);
                pending.push_back(&(*below)["zero"]);
            }
        }
        text += branch + head + ", folded: " + std::to_string(symbols.size()) +
                " leaves of count 0" + (code.empty() ? ":" : ", codes begin " + code + ":");
        for (const std::string& symbol : symbols) {
            text += " " + symbol;
        }
        text += "\n";
        return;
    }
    text += branch + head + "\n";
    tree_lines(node["zero"], code + "0", prefix + "│    ", prefix + "├─0─ ", text);
    tree_lines(node["one"], code + "1", prefix + "     ", prefix + "└─1─ ", text);
}

std::string tree_from(const json& document) {
    if (document["tree"].is_null()) {
        return "(no tree: no symbol was counted)\n";
    }
    std::string text =
        "Weights: counts out of " + std::to_string(document["total"].get<long long>()) + "\n";
    tree_lines(document["tree"], "", "", "", text);
    return text;
}

void letter_lines(const json& node, const std::string& prefix, const std::string& branch,
                  std::string& text) {
    text += branch +
            (node["symbol"] == " " ? std::string("space") : node["symbol"].get<std::string>()) +
            ": count " + std::to_string(node["count"].get<long long>()) + ", rank " +
            std::to_string(node["rank"].get<int>()) + "\n";
    const bool right = !node["right"].is_null();
    if (!node["left"].is_null()) {
        letter_lines(node["left"], prefix + (right ? "│    " : "     "),
                     prefix + (right ? "├─L─ " : "└─L─ "), text);
    }
    if (right) {
        letter_lines(node["right"], prefix + "     ", prefix + "└─R─ ", text);
    }
}

std::string letters_from(const json& letters) {
    std::string text;
    if (letters["tree"].is_null()) {
        return "(no tree: no symbol was counted)\n";
    }
    letter_lines(letters["tree"], "", "", text);
    return text;
}

std::string figure_line(const char* name, const json& value, const char* format, const char* unit) {
    char text[128];
    if (value.is_null()) {
        std::snprintf(text, sizeof text, "%s: n/a\n", name);
    } else {
        char number[64];
        std::snprintf(number, sizeof number, format, value.get<double>());
        std::snprintf(text, sizeof text, "%s: %s%s\n", name, number, unit);
    }
    return text;
}

std::string summary_from(const json& summary) {
    const auto whole = [&](const char* name, const char* key) {
        return std::string(name) + ": " + std::to_string(summary[key].get<long long>()) + "\n";
    };
    const json& accounting = summary["accounting"];
    const json& space = accounting["space_code_length"];
    return whole("Characters read", "characters_read") +
           whole("Symbols counted", "symbols_counted") +
           whole("Characters encoded as a space without being counted", "uncounted_as_space") +
           whole("Characters left out (no code)", "left_out") +
           whole("Encoded bits", "encoded_bits") + whole("Distinct symbols", "distinct_symbols") +
           figure_line("Entropy", summary["entropy"], "%.6f", " bits per symbol") +
           figure_line("Average code length", summary["average_code_length"], "%.6f",
                       " bits per symbol") +
           figure_line("Efficiency", summary["efficiency"], "%.2f", "%") +
           figure_line("Redundancy", summary["redundancy"], "%.6f", " bits per symbol") +
           (summary["fixed_length_code"].is_null()
                ? std::string("Fixed-length code: n/a\n")
                : whole("Fixed-length code", "fixed_length_code")
                      .insert(whole("Fixed-length code", "fixed_length_code").size() - 1,
                              " bits per symbol")) +
           figure_line("Kraft sum", summary["kraft_sum"], "%.6f", "") +
           whole("Merges ordered by the doubles alone", "merges_decided_by_doubles") +
           "Σ count × length + uncounted × length(space) = encoded bits:\n    " +
           std::to_string(accounting["counted_bits"].get<long long>()) + " + " +
           std::to_string(accounting["uncounted"].get<long long>()) + " × " +
           std::to_string(space.is_null() ? 0 : space.get<int>()) +
           (accounting["balances"].get<bool>() ? " = " : " ≠ ") +
           std::to_string(accounting["encoded_bits"].get<long long>()) +
           (space.is_null() ? " (the space has no code)\n" : "\n");
}

// All the text views of a program in one run, as the document says they must read: in their
// order, one blank line apart, the notes of the trace reduced to the names and weights of their
// pairs.
std::string text_views_from(const json& document, bool search_tree) {
    return trace_from(document["trace"]) + "\n" + tree_from(document) + "\n" +
           (search_tree ? letters_from(document["letters"]) + "\n" : "") +
           summary_from(document["summary"]);
}

std::string notes_reduced(const std::string& views) {
    std::string reduced;
    for (const std::string& line : lines_of(views)) {
        reduced += (line.starts_with("    * ") ? names_and_weights(line) : line) + "\n";
    }
    return reduced;
}

// Every document against the schema at once, by the validator in python3-jsonschema.
void expect_valid_against_the_schema(const std::filesystem::path& folder,
                                     const std::vector<std::string>& names) {
#ifdef PYTHON3_PATH
    const std::string validator =
        "import json, sys, jsonschema\n"
        "schema = json.load(open(sys.argv[1]))\n"
        "jsonschema.Draft202012Validator.check_schema(schema)\n"
        "for name in sys.argv[2:]:\n"
        "    jsonschema.Draft202012Validator(schema).validate(json.load(open(name)))\n"
        "print('valid')\n";
    write_file(folder / "validate.py", validator);
    std::vector<std::string> check = {PYTHON3_PATH, "validate.py", SCHEMA_PATH};
    check.insert(check.end(), names.begin(), names.end());
    const command_run validated = run_command(check, folder);
    EXPECT_EQ(validated.err, "");
    EXPECT_EQ(validated.out, "valid\n");
    EXPECT_EQ(validated.status, 0);
#else
    std::printf("the documents are not checked against the schema: no python3-jsonschema\n");
    (void)folder;
    (void)names;
#endif
}

TEST_F(views_json, holds_to_the_table_the_encoded_file_and_the_schema_and_the_text_views_to_it) {
    std::vector<std::string> documents;
    int coded_as_space = 0;  // the texts that have characters coded as a space uncounted
    int left_out = 0;        // and those that have characters left out
    for (const view_text& t : json_texts()) {
        write_file(dir() / "input.txt", t.text);
        for (const std::string& program : programs) {
            SCOPED_TRACE(std::string(t.name) + " " + program);
            const bool search_tree = program == treecoder;
            const std::string table = printed(program, {"-qa1", "-o", "bits.txt", "input.txt"});
            const std::string encoded = read_file(dir() / "bits.txt");
            const std::string text = printed(program, {"--json", "input.txt"});
            const json document = json::parse(text);
            documents.push_back("document" + std::to_string(documents.size() + 1) + ".json");
            write_file(dir() / documents.back(), text);

            EXPECT_EQ(document["program"], std::filesystem::path(program).filename().string());
            EXPECT_EQ(table.substr(0, table.rfind("Compression rate: ")),
                      table_as_printed(document));
            EXPECT_TRUE(encoded_with(document, t.text) == encoded) << "other bits";
            std::set<std::string> leaves;
            if (!document["tree"].is_null()) {
                expect_each_leaf_where_its_code_leads(document["tree"], "",
                                                      rows_by_symbol(document), leaves);
            }
            EXPECT_EQ(leaves.size(), document["table"].size());
            expect_the_merges_build_the_tables_codes(document, search_tree);
            if (search_tree) {
                expect_letters_are_the_search_tree_of_the_text(document, t.text);
            } else {
                EXPECT_FALSE(document.contains("letters"));
            }
            expect_the_summary_accounts_for_every_bit(document, t.text, encoded);
            coded_as_space += document["summary"]["uncounted_as_space"] > 0 ? 1 : 0;
            left_out += document["summary"]["left_out"] > 0 ? 1 : 0;

            std::vector<std::string> views = {"--trace", "--tree"};
            if (search_tree) {
                views.emplace_back("--letters");
            }
            views.insert(views.end(), {"--summary", "--width=10000", "input.txt"});
            EXPECT_EQ(notes_reduced(printed(program, views)),
                      text_views_from(document, search_tree));
        }
    }
    // Not a vacuous accounting: the texts make both programs code uncounted characters as the
    // space, and treecoder leave them out where it has no space.
    EXPECT_GE(coded_as_space, 2);
    EXPECT_GE(left_out, 1);
    expect_valid_against_the_schema(dir(), documents);
}

// With view options the document holds the table and those views alone, each the same as in
// the whole document (which the test above holds to the schema).
TEST_F(views_json, a_view_option_limits_the_document_to_the_table_and_that_view) {
    write_file(dir() / "input.txt", "noughts and ones,");
    const struct {
        std::string program;
        std::vector<std::string> options;
        std::vector<std::string> keys;
    } cases[] = {
        {treecoder,
         {"--json"},
         {"program", "total", "table", "trace", "tree", "letters", "summary"}},
        {tablecoder, {"--json"}, {"program", "total", "table", "trace", "tree", "summary"}},
        {tablecoder, {"--json", "--trace"}, {"program", "total", "table", "trace"}},
        {treecoder, {"--json", "--summary"}, {"program", "total", "table", "summary"}},
        {treecoder,
         {"--tree=dot", "--json", "--letters"},
         {"program", "total", "table", "tree", "letters"}},
    };
    std::map<std::string, json> whole;
    for (const std::string& program : programs) {
        whole[program] = document(program, {"--json"});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program + " " + c.options.back());
        const json limited = document(c.program, c.options);
        std::vector<std::string> keys;
        for (const auto& [key, value] : limited.items()) {
            keys.push_back(key);
            EXPECT_EQ(value, whole[c.program][key]) << key;
        }
        EXPECT_EQ(keys, c.keys);
    }
}

}  // namespace
