// SPDX-License-Identifier: MIT
// table_check.h -- a code table checked against a text, as a teacher grades a student's table.
//
// Two tables can be equally good and differ: equal counts merged in another order, 0 and 1
// swapped at a node. So the check does not compare codes alone; for the symbols of the text and
// their counts it says, in order, whether every symbol has a code, whether the codes form a
// prefix code, whether that code is complete (its Kraft sum, exactly), what it costs against the
// Huffman cost, whether it is a Huffman code at all, and, for a Huffman code other than this
// program's, where the two builds part. Codes of symbols the text lacks are checked against the
// prefix rule only.
//
// The check reads and writes nothing: it is a function from the counts, this program's codes and
// build, and a table already read, to a plain record, so that a page can grade with it too.
//
// Whether a code is a Huffman code is Gallager's sibling property, tried merge by merge: a tree
// is one exactly when, again and again, two of the least frequent subtrees left are siblings in
// it and can be joined, until its root is left. A code as short as Huffman's can still fail it
// (for ABCCDD, A 00 C 01 B 10 D 11 takes 12 bits, but A and B, the rarest, are no siblings).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "build_trace.h"
#include "code_table_reader.h"
#include "huffman_codes.h"
#include "input_text.h"
#include "kraft_sum.h"
#include "view_json.h"

namespace huffman {

// The last line of a check, the verdict, from best to worst; the first that holds is given.
enum class table_verdict {
    missing,     // a symbol of the text has no code
    not_prefix,  // one code begins another
    same,        // this program's codes, for the symbols of the text
    huffman,     // another Huffman code for these counts
    optimal,     // as short as Huffman's, but no Huffman build gives it
    longer,      // a prefix code that takes more bits than Huffman's
};

// "missing", "not-prefix", "same", "huffman", "optimal", "longer".
const char* verdict_word(table_verdict verdict);

// Whether a verdict passes: the table is a Huffman code for the text's counts.
bool verdict_passes(table_verdict verdict);

// A subtree of a code tree as a check names it: a symbol's name ("space", "E"), a node of this
// program's build by its name ("#3"), or another set of symbols in braces ("{A N}").
struct named_subtree {
    std::string name;
    std::int64_t count = 0;
};

// Where the sibling property fails: the merge that cannot join two of the least frequent
// subtrees left, those subtrees, and the sibling each has in the table (none for a subtree
// whose parent has no other branch). Or, with `branches_above`, after the last merge the one
// subtree left still lies that many branches below the table's root, with nothing beside it.
struct sibling_failure {
    int merge = 0;
    std::vector<named_subtree> least;       // the least frequent: those that must be joined
    std::vector<named_subtree> candidates;  // the next least frequent, when one is the least
    std::vector<std::optional<named_subtree>> siblings;  // of `least`, then of `candidates`
    int branches_above = 0;
};

// A merge of this program's build that the table makes otherwise: here `kept` joins `here`, in
// the table it joins `there`, of the same count.
struct reordered_merge {
    int merge = 0;
    std::string kept;
    std::string here;
    std::string there;
};

struct table_check {
    std::string program;
    symbol_counts counts;  // the text's
    std::int64_t symbols_counted = 0;
    int distinct_symbols = 0;
    std::vector<code_table_entry> entries;   // the table as read, in its order
    std::vector<std::int64_t> entry_counts;  // the text's count of each entry's symbol
    std::vector<char> missing;               // symbols of the text without a code
    std::vector<char> absent_coded;          // symbols with a code that the text lacks
    std::optional<prefix_clash> clash;
    kraft_sum kraft;
    std::vector<std::string> room;      // codes that could still be added, for a prefix code
    std::optional<std::uint64_t> bits;  // the cost for the text, when nothing is missing
    std::uint64_t huffman_bits = 0;     // Huffman's cost for these counts
    std::uint64_t program_bits = 0;     // this program's codes' cost
    bool huffman = false;               // the sibling property holds
    std::optional<sibling_failure> failure;
    // When the verdict is huffman: whether this program's own codes are a Huffman code for these
    // counts (tablecoder's, which code the symbols the text lacks too, seldom are), and if so
    // where the table parts from its build.
    bool program_is_huffman = false;
    std::vector<reordered_merge> reordered;
    std::vector<std::string> swapped;  // the nodes of this program's build whose 0 and 1 differ
    table_verdict verdict = table_verdict::missing;
    // The lines of the check, one per finding, unwrapped, the verdict last.
    std::vector<std::string> lines;
};

// Checks `entries` (read by read_code_rows: no symbol twice, at least one code) against the text
// of `counts`, beside the codes `program_codes` that the program `program` built as `record`
// holds it.
table_check check_table(const std::string& program, const symbol_counts& counts,
                        const std::vector<code_table_entry>& entries,
                        const symbol_codes& program_codes, const build_record& record);

#ifdef HUFFMAN_JSON_VIEW
// The check as a document: {"document": "check-table", "program", "total", "codes",
// "missing", "absent_coded", "prefix", "kraft_sum", "cost", "huffman", "parts", "lines",
// "verdict", "status"}; docs/views.schema.json describes it.
nlohmann::ordered_json table_check_json(const table_check& check, int status);
#endif

}  // namespace huffman
