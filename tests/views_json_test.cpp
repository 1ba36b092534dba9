// SPDX-License-Identifier: MIT
// views_json_test.cpp -- the --json document of both programs: valid against its schema (by
// python3-jsonschema, a validator that is not this project's), and equal to what the table and
// the text views print for the same text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "command_runner.h"
#include "file_io.h"
#include "test_files.h"
#include "test_texts.h"

namespace {

using json = nlohmann::ordered_json;

// Runs both programs on the same small texts in a scratch directory and parses the JSON they
// print. The `*_from` functions turn the parsed document back into the lines of the trace, tree,
// letters and summary views, so one string comparison per view checks every figure and its layout.
// The tests share `input.txt`, which must be written before a program runs, and each text
// overwrites the one before. Two further tests validate the documents with a Python script and
// check which top-level keys appear, and in what order.
const std::string treecoder = TREECODER_PATH;
const std::string tablecoder = TABLECODER_PATH;
const std::string programs[] = {treecoder, tablecoder};

// The texts of the views' tests, and those that show what the JSON must tell apart: ties that
// only the doubles decide, characters that counting skips, no space at all.
std::vector<view_text> json_texts() {
    std::vector<view_text> texts = view_texts();
    texts.push_back({"doubles_decide", "noughts and ones,"});
    texts.push_back({"mississippi", "MISSISSIPPI RIVER"});
    texts.push_back({"digits_and_punctuation", "In 1907, \"The Iron Heel\" (a novel) sold.\n"});
    texts.push_back({"no_space", "HELLO.WORLD!"});
    return texts;
}

// Splits at line feeds without keeping them. A last line with no line feed still counts, because
// `std::min` turns `npos` into the text's size: "a\nb" gives "a" and "b". A final line feed adds
// no empty line, while empty lines in the middle are kept.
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
    // The argument list is taken by value, so putting the program's path in front leaves the
    // caller's options as they were.
    command_run run(const std::string& program, std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), program);
        return run_command(arguments, dir());
    }
    // Expects `input.txt` to be in the scratch directory already. The checks on status and
    // standard error do not stop the function, so after a failed run `json::parse` still gets the
    // output and throws if that is not JSON, which also fails the test.
    json document(const std::string& program, const std::vector<std::string>& options) {
        std::vector<std::string> arguments = options;
        arguments.emplace_back("input.txt");
        const command_run printed = run(program, arguments);
        EXPECT_EQ(printed.status, 0);
        EXPECT_EQ(printed.err, "");
        return json::parse(printed.out);
    }
};

TEST_F(views_json, every_document_is_valid_against_the_schema) {
    // The schema itself is checked first, then each document against it. A violation raises an
    // exception, which ends the script with a traceback on standard error, so "valid" is printed
    // only after the last document has passed.
    const std::string validator =
        "import json, sys, jsonschema\n"
        "schema = json.load(open(sys.argv[1]))\n"
        "jsonschema.Draft202012Validator.check_schema(schema)\n"
        "for name in sys.argv[2:]:\n"
        "    jsonschema.Draft202012Validator(schema).validate(json.load(open(name)))\n"
        "print('valid')\n";
    write_file(dir() / "validate.py", validator);
    // The script reads the schema from its first argument and documents from all later ones. The
    // names are collected in this list so that one Python process checks them all at the end.
    std::vector<std::string> check = {PYTHON3_PATH, "validate.py", SCHEMA_PATH};
    int number = 0;
    for (const view_text& t : json_texts()) {
        write_file(dir() / "input.txt", t.text);
        for (const std::string& program : programs) {
            for (const std::vector<std::string>& options :
                 std::vector<std::vector<std::string>>{{"--json"}, {"--json", "--trace"}}) {
                std::vector<std::string> arguments = options;
                arguments.emplace_back("input.txt");
                const command_run printed = run(program, arguments);
                ASSERT_EQ(printed.status, 0) << t.name;
                // The counter runs across texts, programs and option sets, giving
                // `document1.json`, `document2.json` and so on. Without it a later document would
                // overwrite an earlier one before the script reads them.
                const std::string name = "document" + std::to_string(++number) + ".json";
                write_file(dir() / name, printed.out);
                check.push_back(name);
            }
        }
    }
    const command_run validated = run_command(check, dir());
    EXPECT_EQ(validated.err, "");
    EXPECT_EQ(validated.out, "valid\n");
    EXPECT_EQ(validated.status, 0);
}

TEST_F(views_json, a_view_option_limits_the_document_to_the_table_and_that_view) {
    write_file(dir() / "input.txt", "noughts and ones,");
    // The two plain `--json` cases differ in one key: tablecoder's document has no "letters". The
    // last case names its views on both sides of `--json`, so the position of that option must not
    // matter.
    const struct {
        std::string program;
        std::vector<std::string> options;
        std::vector<std::string> keys;
    } cases[] = {
        {treecoder,
         {"--json"},
         {"document", "program", "total", "table", "compression_rate", "trace", "tree", "letters",
          "summary"}},
        {tablecoder,
         {"--json"},
         {"document", "program", "total", "table", "compression_rate", "trace", "tree", "summary"}},
        {treecoder,
         {"--json", "--summary"},
         {"document", "program", "total", "table", "compression_rate", "summary"}},
        {treecoder,
         {"--tree", "--json", "--letters"},
         {"document", "program", "total", "table", "compression_rate", "tree", "letters"}},
    };
    for (const auto& c : cases) {
        const json printed = document(c.program, c.options);
        std::vector<std::string> keys;
        for (const auto& [key, value] : printed.items()) {
            keys.push_back(key);
        }
        // Compares order as well as names. That works because `ordered_json` keeps keys as they
        // stood in the text; the library's default `json` type would sort them and put
        // "compression_rate" first.
        EXPECT_EQ(keys, c.keys) << c.options.back();
    }
}

// The text views, written again from the document: what the text views would print if they
// showed exactly what the document holds.
std::string six_places(const json& weight) {
    // JSON has no way to write NaN, so a weight that is not a number arrives as null, while the
    // text views print it as "nan".
    if (weight.is_null()) {
        return "nan";
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.6f", weight.get<double>());
    return text;
}

// Gives the "NAME COUNT WEIGHT" form shared by leaves, merge entries and parents: name E, count 3
// and weight 0.375 become "E 3 0.375000".
std::string entry_text(const json& entry) {
    return entry["name"].get<std::string>() + " " +
           std::to_string(entry["count"].get<long long>()) + " " + six_places(entry["weight"]);
}

// Writes the line on weights, the leaves, then one line per merge, followed by a note line if that
// merge has starred entries. With no leaves the second line reads "Leaves: none".
std::string trace_from(const json& trace) {
    std::string text = "Weights: counts out of " + std::to_string(trace["total"].get<long long>()) +
                       " (each entry: name, count, weight)\nLeaves:";
    for (std::size_t i = 0; i < trace["start"].size(); ++i) {
        text += (i == 0 ? " " : ", ") + entry_text(trace["start"][i]);
    }
    text += trace["start"].empty() ? " none\n" : "\n";
    for (const json& merge : trace["merges"]) {
        const std::vector<std::string> marked = merge["starred"];
        text += "Merge " + std::to_string(merge["step"].get<int>()) + ":";
        for (std::size_t i = 0; i < merge["sorted"].size(); ++i) {
            const json& entry = merge["sorted"][i];
            // An entry gets its '*' by name, so this relies on names being distinct within one
            // merge.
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
                // 17 significant digits are enough to tell any two doubles apart, so weights that
                // look equal at six places still show which is larger. The wording and spacing
                // must match what `names_and_weights` builds, since the two results are compared.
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
    // The note must contain "alone: ", whose 7 characters are skipped to reach the first pair.
    // Pairs are separated by "; ", hence the step of 2 past each end.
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
        // The relation is one character with a blank on each side. In "A 0.1 > B 0.2" it stands at
        // index 6, so the first 5 characters give "A 0.1" and the text from index 8 gives "B 0.2".
        reduced.append(" ").append(words.substr(0, relation - 1));
        reduced.append(" ").append(words.substr(relation + 2));
    }
    return reduced;
}

// Draws a node and everything below it. `code` collects the branch digits from the root, `prefix`
// holds the columns of the ancestors for the lines below, and `branch` is the complete start of
// this node's own line. A node with a "symbol" is a leaf and ends the recursion.
void tree_lines(const json& node, const std::string& code, const std::string& prefix,
                const std::string& branch, std::string& text) {
    const std::string head = node["name"].get<std::string>() + ": count " +
                             std::to_string(node["count"].get<long long>()) + ", weight " +
                             six_places(node["weight"]);
    if (node.contains("symbol")) {
        // The code is empty when the root is itself a leaf, that is, when the tree has a single
        // symbol.
        const std::string shown = node["code"].get<std::string>();
        text += branch + head + ", code " + (shown.empty() ? "(empty)" : shown) + "\n";
        return;
    }
    // An inner node of count 0 has nothing but leaves of count 0 below it, so the whole subtree is
    // folded into one line listing them.
    if (node["count"] == 0) {
        std::vector<std::string> symbols;
        std::vector<const json*> pending = {&node};
        while (!pending.empty()) {  // the leaves, '0' side first
            const json* below = pending.back();
            pending.pop_back();
            if (below->contains("symbol")) {
                symbols.push_back((*below)["name"]);
            } else {
                // The stack hands back the last node pushed, so '1' goes in before '0' for the '0'
                // side to come out first.
                pending.push_back(&(*below)["one"]);
                pending.push_back(&(*below)["zero"]);
            }
        }
        // At the root there is no common beginning of the codes to name, so that part is dropped.
        text += branch + head + ", folded: " + std::to_string(symbols.size()) +
                " leaves of count 0" + (code.empty() ? ":" : ", codes begin " + code + ":");
        for (const std::string& symbol : symbols) {
            text += " " + symbol;
        }
        text += "\n";
        return;
    }
    text += branch + head + "\n";
    // The '0' child still has a sibling to come, so the lines below it carry a bar; below the '1'
    // child the same five columns stay blank.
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

// Draws the search tree in the manner of `tree_lines`, but either child may be missing. These
// nodes hold the bare symbol instead of a display name, so the blank is spelled "space" here.
void letter_lines(const json& node, const std::string& prefix, const std::string& branch,
                  std::string& text) {
    text += branch +
            (node["symbol"] == " " ? std::string("space") : node["symbol"].get<std::string>()) +
            ": count " + std::to_string(node["count"].get<long long>()) + ", rank " +
            std::to_string(node["order"].get<int>()) + "\n";
    // Needed before the left child is drawn: with a right sibling to follow, the left branch
    // starts with "├" and a bar runs on below it; without one it is the last child and gets "└".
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

// The number is formatted on its own and the unit is then inserted as plain text, so a unit of "%"
// is never read as a conversion: 97.5 with "%.2f" and "%" gives "97.50%". A null value gives "n/a"
// with no unit.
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

std::string changed_names(const json& names) {
    std::string text;
    for (const json& name : names) {
        text += (text.empty() ? "" : ", ") + name.get<std::string>();
    }
    return text.empty() ? "none" : text;
}

std::string summary_from(const json& document) {
    const json& summary = document["summary"];
    const auto whole = [&](const char* name, const char* key) {
        return std::string(name) + ": " + std::to_string(summary[key].get<long long>()) + "\n";
    };
    const json& accounting = summary["accounting"];
    // Null when the space has no code. The identity then multiplies by 0 and ends with a remark
    // saying so.
    const json& space = accounting["space_code_length"];
    // The lines must stand in the order the program prints them, as the result is compared whole.
    // `whole` ends its line with a line feed, so the unit of the fixed-length code is inserted one
    // character before the end: "Fixed-length code: 5\n" becomes "Fixed-length code: 5 bits per
    // symbol\n". The equals sign of the identity depends on the document's own "balances" flag,
    // not on a sum made here.
    return whole("Characters read", "characters_read") +
           whole("Symbols counted", "symbols_counted") +
           whole("Characters encoded as a space without being counted", "uncounted_as_space") +
           whole("Characters left out (no code)", "left_out") +
           whole("Encoded bits", "encoded_bits") +
           figure_line("Compression rate", document["compression_rate"], "%.6f", "") +
           whole("Distinct symbols", "distinct_symbols") +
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
           "Codes changed by the doubles: " + changed_names(summary["codes_changed_by_doubles"]) +
           "\n" + "Σ count × length + uncounted × length(space) = encoded bits:\n    " +
           std::to_string(accounting["counted_bits"].get<long long>()) + " + " +
           std::to_string(accounting["uncounted_as_space"].get<long long>()) + " × " +
           std::to_string(space.is_null() ? 0 : space.get<int>()) +
           (accounting["balances"].get<bool>() ? " = " : " ≠ ") +
           std::to_string(accounting["encoded_bits"].get<long long>()) +
           (space.is_null() ? " (the space has no code)\n" : "\n");
}

TEST_F(views_json, the_document_says_what_the_table_and_the_text_views_say) {
    for (const view_text& t : json_texts()) {
        write_file(dir() / "input.txt", t.text);
        for (const std::string& program : programs) {
            const std::string what = std::string(t.name) + " " + program;
            const json printed = document(program, {"--json"});
            // The table, row by row, as -qa1 prints it.
            std::string rows = "Letter ASCII  Occurence Frequency Order  Huffman\n";
            for (const json& row : printed["table"]) {
                char line[256];
                // Column widths must equal those of the heading and the program, since whole rows
                // are compared. A null frequency is turned back into NaN so that it prints as the
                // table shows it.
                std::snprintf(
                    line, sizeof line, "%-7c%-7d%-10lld%-10.4f%-7d%s\n",
                    row["symbol"].get<std::string>()[0], row["ascii"].get<int>(),
                    row["count"].get<long long>(),
                    row["frequency"].is_null() ? std::nan("") : row["frequency"].get<double>(),
                    row["order"].get<int>(), row["code"].get<std::string>().c_str());
                rows += line;
            }
            // The encoded text goes to `bits.txt`, leaving the table and the rate on standard
            // output. Cutting at the last "Compression rate: " separates the two.
            const command_run table = run(program, {"-qa1", "-o", "bits.txt", "input.txt"});
            EXPECT_EQ(table.out.substr(0, table.out.rfind("Compression rate: ")), rows) << what;
            // The rate that -qa1 prints under it, which the document holds from the counts.
            char rate[64];
            // `get<double>()` throws on null, so a text added to `json_texts` must be one for
            // which both programs give a rate.
            std::snprintf(rate, sizeof rate, "Compression rate: %f\n",
                          printed["compression_rate"].get<double>());
            EXPECT_TRUE(table.out.ends_with(rate)) << what << "\n" << table.out;

            // The functions above write each entry list on one line, however long, so the programs
            // must be kept from wrapping or cutting theirs.
            const std::string unbounded = "--width=10000";
            std::string trace;
            for (const std::string& line :
                 lines_of(run(program, {"--trace", unbounded, "input.txt"}).out)) {
                // Note lines are reduced to names and weights, because `trace_from` does not
                // rebuild the relation or the sums; all other lines are compared in full.
                trace += (line.starts_with("    * ") ? names_and_weights(line) : line) + "\n";
            }
            EXPECT_EQ(trace, trace_from(printed["trace"])) << what;
            EXPECT_EQ(run(program, {"--tree", unbounded, "input.txt"}).out, tree_from(printed))
                << what;
            if (program == treecoder) {
                EXPECT_EQ(run(program, {"--letters", unbounded, "input.txt"}).out,
                          letters_from(printed["letters"]))
                    << what;
            }
            EXPECT_EQ(run(program, {"--summary", "input.txt"}).out, summary_from(printed)) << what;
        }
    }
}

}  // namespace
