// SPDX-License-Identifier: MIT
// learner_views_test.cpp -- the learner's views in memory: the exact drawings and trace of small
// trees, and the summary's figures against figures computed here from the counts.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "build_trace.h"
#include "code_summary.h"
#include "letter_table.h"
#include "letter_tree.h"
#include "letter_tree_view.h"
#include "memory_streams.h"
#include "reference_coder.h"
#include "statistics_store.h"
#include "test_files.h"
#include "test_texts.h"
#include "tree_helpers.h"
#include "tree_view.h"

namespace huffman {
namespace {

// A text run through a store's stages up to its codes, as a views run does.
template <class Store>
struct coded_text {
    // The braces value-initialise the store, so one that is a plain pointer or struct holds zeros,
    // not garbage, when init_letters first sees it.
    Store store{};
    symbol_counts counts;
    huffman_tree root;
    // Held by value, since the recorder that gathers it is local to code_text and is gone when the
    // views are drawn.
    build_record record;
};

// The order of the steps matters: the recorder and code_letters both take the counts, so these
// come first, and the store is initialised before code_letters fills it. The recorder is passed in
// by pointer to follow the build, so its record is read after code_letters has returned.
template <class Store>
coded_text<Store> code_text(const std::string& text) {
    coded_text<Store> coded;
    coded.counts = counts_of_text(text);
    init_letters(coded.store);
    build_recorder recorder(coded.counts);
    coded.root = code_letters(coded.store, coded.counts, &recorder);
    coded.record = recorder.record();
    return coded;
}

// The views write to a C stream, so the callback gets the stream of a memory_output and the text
// is read back once the callback has returned. That lets a test compare a whole drawing as one
// string.
std::string printed(const std::function<void(std::FILE*)>& print) {
    memory_output out;
    print(out.stream());
    return out.text();
}

// The store has to be named at the call, as trace_of<letter_root>, because no argument mentions
// it. The wrapping at default_view_width is part of what the expected strings check.
template <class Store>
std::string trace_of(const std::string& text) {
    // A named local, since the lambda below captures it by reference. The capture stays valid
    // because printed runs the lambda before it returns.
    const coded_text<Store> coded = code_text<Store>(text);
    return printed([&](std::FILE* out) { print_trace(out, coded.record, default_view_width); });
}

// The text drawing of the Huffman tree of `text`, as `Store` builds it, on `width` columns.
template <class Store>
std::string tree_text_of(const std::string& text, int width = default_view_width) {
    // Holding the whole coded_text keeps the tree's owner alive while the view walks the bare
    // pointer from root.get().
    const coded_text<Store> coded = code_text<Store>(text);
    return printed(
        [&](std::FILE* out) { print_tree_text(out, coded.root.get(), coded.record, width); });
}

// Eight symbols: space, E and T twice, A and N once. With a total of 8 every weight is a multiple
// of 1/8, which a double holds exactly, so no rounding can change the order of the merges or the
// printed figures.
const std::string worked_example = " AENT ET";

// The # numbers are those of the merges, so the root has the highest: A + N = #1 (2), #1 + T = #2
// (4), space + E = #3 (4), #3 + #2 = #4 (8). A leaf's code is the row of edge digits on the way
// down to it: N lies at 1, 0, 1 and so has the code 101.
TEST(tree_view, text_of_the_worked_example_names_and_counts_every_node) {
    EXPECT_EQ(tree_text_of<letter_root>(worked_example),
              "Weights: counts out of 8\n"
              "#4: count 8, weight 1.000000\n"
              "├─0─ #3: count 4, weight 0.500000\n"
              "│    ├─0─ space: count 2, weight 0.250000, code 00\n"
              "│    └─1─ E: count 2, weight 0.250000, code 01\n"
              "└─1─ #2: count 4, weight 0.500000\n"
              "     ├─0─ #1: count 2, weight 0.250000\n"
              "     │    ├─0─ A: count 1, weight 0.125000, code 100\n"
              "     │    └─1─ N: count 1, weight 0.125000, code 101\n"
              "     └─1─ T: count 2, weight 0.250000, code 11\n");
}

// The ids n0 to n8 number the nodes in the order in which they are drawn, a parent before its
// children and the 0 side first, while the labels keep the merge numbers. With ordering=out
// Graphviz lays a node's edges out from left to right as written, so the order of these lines
// decides which child stands on the left. The doubled backslashes put the two characters \n into
// the label, not a line break.
TEST(tree_view, dot_of_the_worked_example_writes_the_zero_edge_first) {
    const coded_text<letter_root> coded = code_text<letter_root>(worked_example);
    EXPECT_EQ(printed([&](std::FILE* out) { print_tree_dot(out, coded.root.get(), coded.record); }),
              "digraph huffman_tree {\n"
              "    ordering=out;\n"
              "    label=\"Weights: counts out of 8\";\n"
              "    labelloc=t;\n"
              "    n0 [label=\"#4\\ncount 8\\nweight 1.000000\"];\n"
              "    n0 -> n1 [label=\"0\"];\n"
              "    n1 [label=\"#3\\ncount 4\\nweight 0.500000\"];\n"
              "    n1 -> n2 [label=\"0\"];\n"
              "    n2 [shape=box, label=\"space\\ncount 2\\nweight 0.250000\\ncode 00\"];\n"
              "    n1 -> n3 [label=\"1\"];\n"
              "    n3 [shape=box, label=\"E\\ncount 2\\nweight 0.250000\\ncode 01\"];\n"
              "    n0 -> n4 [label=\"1\"];\n"
              "    n4 [label=\"#2\\ncount 4\\nweight 0.500000\"];\n"
              "    n4 -> n5 [label=\"0\"];\n"
              "    n5 [label=\"#1\\ncount 2\\nweight 0.250000\"];\n"
              "    n5 -> n6 [label=\"0\"];\n"
              "    n6 [shape=box, label=\"A\\ncount 1\\nweight 0.125000\\ncode 100\"];\n"
              "    n5 -> n7 [label=\"1\"];\n"
              "    n7 [shape=box, label=\"N\\ncount 1\\nweight 0.125000\\ncode 101\"];\n"
              "    n4 -> n8 [label=\"1\"];\n"
              "    n8 [shape=box, label=\"T\\ncount 2\\nweight 0.250000\\ncode 11\"];\n"
              "}\n");
}

// A single leaf is its own root with no edge above it, so its code is empty and its weight is 4/4.
// In "1984.\n" nothing is counted, not even the newline, and letter_root then has no tree: the
// text view says so in words, while the dot view still writes a complete graph without nodes.
TEST(tree_view, trees_of_one_leaf_and_of_none) {
    const struct {
        const char* text;
        view_format format;
        const char* expected;
    } cases[] = {
        {"aAaA", view_format::text,
         "Weights: counts out of 4\nA: count 4, weight 1.000000, code (empty)\n"},
        {"aAaA", view_format::dot,
         "digraph huffman_tree {\n    ordering=out;\n"
         "    label=\"Weights: counts out of 4\";\n    labelloc=t;\n"
         "    n0 [shape=box, label=\"A\\ncount 4\\nweight 1.000000\\ncode (empty)\"];\n}\n"},
        {"1984.\n", view_format::text, "(no tree: no symbol was counted)\n"},
        {"1984.\n", view_format::dot,
         "digraph huffman_tree {\n    ordering=out;\n"
         "    label=\"Weights: counts out of 0\";\n    labelloc=t;\n}\n"},
    };
    for (const auto& c : cases) {
        // Built anew for each case, so that no counts or tree carry over from the one before.
        const coded_text<letter_root> coded = code_text<letter_root>(c.text);
        EXPECT_EQ(printed([&](std::FILE* out) {
                      print_tree(out, c.format, coded.root.get(), coded.record, default_view_width);
                  }),
                  c.expected)
            << c.text;
    }
}

// tablecoder's rows of symbols that do not occur make a chain of count 0 below #21 ('0' side
// first), one line wrapped to the width instead of 21 levels of branches.
TEST(tree_view, a_subtree_of_count_0_folds_into_one_line_with_its_codes_prefix) {
    // The 22 empty rows take 21 merges, hence #21, and then A, N and T join in turn. The folded
    // names run from the end of the first sort's order. That sort sends B to E's old row, C to N's
    // and D to T's as the heavier rows move forward, which is why D stands between U and S, C
    // between O and M, and B comes last.
    EXPECT_EQ(tree_text_of<letter_table>(worked_example),
              "Weights: counts out of 8\n"
              "#26: count 8, weight 1.000000\n"
              "├─0─ #25: count 4, weight 0.500000\n"
              "│    ├─0─ space: count 2, weight 0.250000, code 00\n"
              "│    └─1─ E: count 2, weight 0.250000, code 01\n"
              "└─1─ #24: count 4, weight 0.500000\n"
              "     ├─0─ #23: count 2, weight 0.250000\n"
              "     │    ├─0─ #22: count 1, weight 0.125000\n"
              "     │    │    ├─0─ #21: count 0, weight 0.000000, folded: 22 leaves of count 0,\n"
              "     │    │    │      codes begin 1000: Z Y X W V U D S R Q P O C M L K J I H G\n"
              "     │    │    │      F B\n"
              "     │    │    └─1─ A: count 1, weight 0.125000, code 1001\n"
              "     │    └─1─ N: count 1, weight 0.125000, code 101\n"
              "     └─1─ T: count 2, weight 0.250000, code 11\n");
    // With no letter at all every weight is 0.0 / 0.0 and the whole tree folds.
    EXPECT_EQ(tree_text_of<letter_table>(""),
              "Weights: counts out of 0\n"
              "#26: count 0, weight nan, folded: 27 leaves of count 0: Z Y X W V U T S R Q P O\n"
              "  N M L K J I H G F E D C B A space\n");
}

// A chain deeper than the width holds is cut, and its rest drawn again from the margin.
TEST(tree_view, a_drawing_too_deep_for_the_width_continues_below) {
    // Counts 8, 4, 2 and 1 give a chain: D + C = #1, #1 + B = #2, #2 + A = #3. At 50 columns the
    // line of #1 with its "(see below)" just fits, but D one level further down would need 15
    // columns of branches and 37 of text, 52 in all. The continued part still shows full codes,
    // 000 and not 0.
    EXPECT_EQ(tree_text_of<letter_root>("aaaaaaaabbbbccd", 50),
              "Weights: counts out of 15\n"
              "#3: count 15, weight 1.000000\n"
              "├─0─ #2: count 7, weight 0.466667\n"
              "│    ├─0─ #1: count 3, weight 0.200000 (see below)\n"
              "│    └─1─ B: count 4, weight 0.266667, code 01\n"
              "└─1─ A: count 8, weight 0.533333, code 1\n"
              "\n"
              "#1: count 3, weight 0.200000\n"
              "├─0─ D: count 1, weight 0.066667, code 000\n"
              "└─1─ C: count 2, weight 0.133333, code 001\n");
}

// After each sort the last entry becomes the 0 child and the one before it the 1 child, and the
// parent takes the place left at the end. This explains merge 3: #2 starts behind space and E, and
// passing space with one exchange throws space behind E. So space gets 00 and E gets 01, although
// their counts are equal.
TEST(build_trace, worked_example_shows_counts_each_sort_and_which_entry_goes_left) {
    EXPECT_EQ(trace_of<letter_root>(worked_example),
              "Weights: counts out of 8 (each entry: name, count, weight)\n"
              "Leaves: space 2 0.250000, A 1 0.125000, E 2 0.250000, N 1 0.125000, T 2 0.250000\n"
              "Merge 1: space 2 0.250000, E 2 0.250000, T 2 0.250000, N 1 0.125000,\n"
              "    A 1 0.125000 -> 0: A, 1: N, parent #1 2 0.250000\n"
              "Merge 2: space 2 0.250000, E 2 0.250000, T 2 0.250000, #1 2 0.250000 -> 0: #1,\n"
              "    1: T, parent #2 4 0.500000\n"
              "Merge 3: #2 4 0.500000, E 2 0.250000, space 2 0.250000 -> 0: space, 1: E,\n"
              "    parent #3 4 0.500000\n"
              "Merge 4: #2 4 0.500000, #3 4 0.500000 -> 0: #3, 1: #2, parent #4 8 1.000000\n");
}

// A merge needs two entries, so an empty list and a single leaf both stop at the header and the
// leaves line.
TEST(build_trace, fewer_than_two_leaves_make_no_merge_line) {
    EXPECT_EQ(trace_of<letter_root>(""),
              "Weights: counts out of 0 (each entry: name, count, weight)\nLeaves: none\n");
    // Both cases of a letter are counted as one symbol, so the four characters make one leaf of
    // weight 4/4.
    EXPECT_EQ(trace_of<letter_root>("aAaA"),
              "Weights: counts out of 4 (each entry: name, count, weight)\nLeaves: A 4 1.000000\n");
}

// Looks for pieces of the trace rather than comparing all of it. The leading newline in most of
// the searched strings ties a match to the start of a line.
TEST(build_trace, tablecoder_starts_from_all_27_rows_and_merges_26_times) {
    const std::string trace = trace_of<letter_table>(worked_example);
    EXPECT_NE(trace.find("\nLeaves: space 2 0.250000, A 1 0.125000, B 0 0.000000, C 0 0.000000,"),
              std::string::npos);
    // The first sort brings the heavy rows forward; the empty rows at the end merge first.
    EXPECT_NE(trace.find("\nMerge 1: space 2 0.250000, E 2 0.250000, T 2 0.250000, N 1 0.125000,\n"
                         "    A 1 0.125000, B 0 0.000000,"),
              std::string::npos);
    // The end of merge 1's line: Z, the last row, goes to the 0 side and Y to the 1 side, and
    // their parent has count 0 like them.
    EXPECT_NE(
        trace.find(
            "\n    X 0 0.000000, Y 0 0.000000, Z 0 0.000000 -> 0: Z, 1: Y, parent #1 0 0.000000\n"),
        std::string::npos)
        << trace;
    EXPECT_NE(trace.find("\nMerge 26: "), std::string::npos);
    // Each merge replaces two entries by one, so 27 rows are down to a single root after 26 merges
    // and a 27th must not appear.
    EXPECT_EQ(trace.find("\nMerge 27: "), std::string::npos);
}

// "noughts and ones,": #4 = H + #3 = 1/17 + 2/17 in doubles is one step below the double of
// 3/17, so merge 6 puts N (3/17) before #4, where the counts, equal, would keep #4 first.
TEST(build_trace, an_order_that_only_the_doubles_decide_is_marked_and_explained) {
    // The comma is counted as a space: with 14 letters and 2 blanks it makes the total 17 and
    // gives the space its count of 3.
    const std::string trace = trace_of<letter_root>("noughts and ones,");
    EXPECT_NE(
        trace.find("Merge 6: #5 4 0.235294, space 3 0.176471, N 3 0.176471*, #4 3 0.176471*,\n"
                   "    #1 2 0.117647, S 2 0.117647 -> 0: S, 1: #1, parent #6 4 0.235294\n"
                   "    * ordered by the doubles alone: N 0.17647058823529413 > #4\n"
                   "      0.1764705882352941, but 3/17 = 3/17; in doubles #4 = H\n"
                   "      0.058823529411764705 + #3 0.11764705882352941 = 0.1764705882352941, not\n"
                   "      the double of 3/17, 0.17647058823529413\n"),
        std::string::npos)
        << trace;
}

// The letters form a search tree in alphabet order with the space before A, and the second N adds
// to the count of the first instead of making a node. Rank is a separate order: N leads with count
// 2, and the letters of count 1 follow with children before their parents, A 2, space 3, H 4, E 5,
// T 6.
TEST(letter_view, text_and_dot_show_each_child_on_its_side) {
    // N first, so the root; E left of it with the space below and A right of the space.
    const coded_text<letter_root> coded = code_text<letter_root>("NEH TAN");
    EXPECT_EQ(printed([&](std::FILE* out) {
                  print_letter_view(out, view_format::text, letter_shape_of(coded.store));
              }),
              "N: count 2, rank 1\n"
              "├─L─ E: count 1, rank 5\n"
              "│    ├─L─ space: count 1, rank 3\n"
              "│    │    └─R─ A: count 1, rank 2\n"
              "│    └─R─ H: count 1, rank 4\n"
              "└─R─ T: count 1, rank 6\n");
    // The tail ports carry the side here. The node of the space has one child, A, and ordering=out
    // alone could not show whether a lone child hangs on the left or on the right.
    EXPECT_EQ(printed([&](std::FILE* out) {
                  print_letter_view(out, view_format::dot, letter_shape_of(coded.store));
              }),
              "digraph letter_tree {\n"
              "    ordering=out;\n"
              "    n0 [shape=box, label=\"N\\ncount 2\\nrank 1\"];\n"
              "    n0 -> n1 [label=\"L\", tailport=sw];\n"
              "    n1 [shape=box, label=\"E\\ncount 1\\nrank 5\"];\n"
              "    n1 -> n2 [label=\"L\", tailport=sw];\n"
              "    n2 [shape=box, label=\"space\\ncount 1\\nrank 3\"];\n"
              "    n2 -> n3 [label=\"R\", tailport=se];\n"
              "    n3 [shape=box, label=\"A\\ncount 1\\nrank 2\"];\n"
              "    n1 -> n4 [label=\"R\", tailport=se];\n"
              "    n4 [shape=box, label=\"H\\ncount 1\\nrank 4\"];\n"
              "    n0 -> n5 [label=\"R\", tailport=se];\n"
              "    n5 [shape=box, label=\"T\\ncount 1\\nrank 6\"];\n"
              "}\n");
}

// As with the Huffman tree, the text view answers with a sentence and the dot view with a graph
// that has no nodes.
TEST(letter_view, an_empty_tree_says_so) {
    const coded_text<letter_root> coded = code_text<letter_root>("");
    EXPECT_EQ(printed([&](std::FILE* out) {
                  print_letter_view(out, view_format::text, letter_shape_of(coded.store));
              }),
              "(no tree: no symbol was counted)\n");
    EXPECT_EQ(printed([&](std::FILE* out) {
                  print_letter_view(out, view_format::dot, letter_shape_of(coded.store));
              }),
              "digraph letter_tree {\n    ordering=out;\n}\n");
}

// The texts on which doubles and exact counts may disagree: the examples of a learner who
// added the weights up by hand, and the sample.
std::vector<view_text> tie_texts() {
    std::vector<view_text> texts = telling_texts();
    texts.push_back({"sample", sample_text()});
    return texts;
}

// An entry of the replay: its exact weight is the fraction count / total, its double the sum
// of its children's doubles, as the program's.
struct replayed {
    std::string name;
    std::int64_t count;
    // Added up merge by merge and never recomputed as count / total. The rounding of these sums is
    // what can part the two orders: 1/17 + 2/17 gives 0.1764705882352941, while 3/17 gives
    // 0.17647058823529413.
    double weight;
};

// The exchange sort, written again: entry j passes entry i only when `heavier` says so.
template <class Heavier>
std::vector<std::string> exchange_sorted(std::vector<replayed>& entries, Heavier heavier) {
    // Written as i + 1 < size because size() - 1 would wrap round to a huge number for an empty
    // vector.
    for (std::size_t i = 0; i + 1 < entries.size(); ++i) {
        for (std::size_t j = i + 1; j < entries.size(); ++j) {
            // Since heavier is a strict comparison, equal entries are not exchanged with each
            // other. The sort is still not stable: an exchange throws entry i back to place j,
            // past any equals in between. The replay has to copy this exchange for exchange, as
            // std::sort or std::stable_sort could settle ties differently.
            if (heavier(entries[j], entries[i])) {
                std::swap(entries[i], entries[j]);
            }
        }
    }
    // The entries themselves are left sorted in the caller's vector; the names are returned
    // besides, for comparing one order with another.
    std::vector<std::string> names;
    names.reserve(entries.size());
    for (const replayed& entry : entries) {
        names.push_back(entry.name);
    }
    return names;
}

// Replays the build from the store's leaves, once with the doubles and once with the exact
// fractions, and holds the record to it: the same sorts and parents, and the flag on exactly
// the merges whose two orders differ. Returns the merges flagged.
std::vector<int> expect_flags_of_exact_replay(const build_record& record, const char* name) {
    // a / total > b / total: fractions of one denominator compare as their numerators, with
    // nothing rounded.
    const auto exactly_heavier = [](const replayed& a, const replayed& b) {
        return a.count > b.count;
    };
    const auto heavier_double = [](const replayed& a, const replayed& b) {
        // With no symbol counted, tablecoder's weights are NaN and this is false for every pair,
        // so nothing moves. The counts are all 0 then and move nothing either, so both orders
        // agree and no merge is flagged.
        return a.weight > b.weight;
    };
    std::vector<replayed> live;
    // Starts from the leaves as recorded, in their recorded order, because that order settles the
    // ties of the first sort.
    for (const trace_entry& leaf : record.leaves) {
        live.push_back({leaf.name, leaf.count, leaf.weight});
    }
    std::vector<int> flagged;
    // Steps count from 1 to match the parents' names #1, #2 and so on. A record with no leaf or
    // one leaf never enters the loop.
    for (int step = 1; live.size() > 1; ++step) {
        // The exact order is sorted on a copy of the same starting order, so a difference belongs
        // to this merge alone and does not pile up from earlier ones. The list that the doubles
        // sort is the one that goes on to the next step, as in the program.
        std::vector<replayed> exact = live;
        const std::vector<std::string> exact_order = exchange_sorted(exact, exactly_heavier);
        const std::vector<std::string> order = exchange_sorted(live, heavier_double);
        EXPECT_LE(static_cast<std::size_t>(step), record.merges.size()) << name;
        // EXPECT_LE reports a record that is too short but does not stop, and the ASSERT macros
        // cannot be used in a function that returns a value, so this break keeps the index below
        // in range.
        if (static_cast<std::size_t>(step) > record.merges.size()) {
            break;
        }
        const traced_merge& merge = record.merges[static_cast<std::size_t>(step) - 1];
        std::vector<std::string> recorded;
        for (const trace_entry& entry : merge.sorted) {
            recorded.push_back(entry.name);
        }
        EXPECT_EQ(recorded, order) << name << " merge " << step;
        // Marked: the entries that the two orders place differently.
        std::vector<std::string> misplaced;
        // Compared place by place: in merge 6 of "noughts and ones," the doubles put N before #4
        // and the counts #4 before N, so both names are listed, in the order of the doubles.
        for (std::size_t i = 0; i < order.size(); ++i) {
            if (order[i] != exact_order[i]) {
                misplaced.push_back(order[i]);
            }
        }
        EXPECT_EQ(merge.decided_by_doubles, misplaced) << name << " merge " << step;
        if (order != exact_order) {
            flagged.push_back(step);
        }
        // Both children are copied out of the list before their places are reused: the last entry
        // is the 0 child, and the one before it, the 1 child, is then overwritten by the parent.
        // The parent must stand at the end, since its starting place decides ties in the next
        // sort.
        const replayed zero = live.back();
        live.pop_back();
        const replayed one = live.back();
        live.back() = {std::string("#").append(std::to_string(step)), zero.count + one.count,
                       zero.weight + one.weight};
        EXPECT_EQ(merge.parent.count, live.back().count) << name << " merge " << step;
        const double weight = live.back().weight;  // a NaN for tablecoder on no symbol
        // Compared with == and no tolerance, because a difference in the last bit is enough to
        // change an order. NaN is unequal even to itself and so needs the second test.
        EXPECT_TRUE(merge.parent.weight == weight ||
                    (std::isnan(merge.parent.weight) && std::isnan(weight)))
            << name << " merge " << step;
    }
    // Ties the number that the summary prints to the merges found here.
    EXPECT_EQ(merges_decided_by_doubles(record), static_cast<int>(flagged.size())) << name;
    return flagged;
}

// Runs both stores over each text, as their leaves differ in number and order and so their ties
// fall differently.
TEST(build_trace, the_flag_is_raised_on_exactly_the_merges_where_doubles_and_counts_disagree) {
    int flagged = 0;
    for (const view_text& t : tie_texts()) {
        // The list holds build_record objects of its own, so the loop can refer to them after the
        // coded_text temporaries are gone.
        for (const build_record& record :
             {code_text<letter_root>(t.text).record, code_text<letter_table>(t.text).record}) {
            flagged += static_cast<int>(expect_flags_of_exact_replay(record, t.name).size());
        }
    }
    // Not a vacuous agreement: the doubles decide merges 6 and 7 of "noughts and ones," (see
    // the trace test above) and more on the other texts.
    EXPECT_EQ(expect_flags_of_exact_replay(code_text<letter_root>("noughts and ones,").record, ""),
              (std::vector<int>{6, 7}));
    EXPECT_GT(flagged, 2);
}

// Goes through the same steps as a program run, with counts, codes, encoding and then figures, but
// takes the encoded size from a separate simple encoder. The summary's sum of count times length
// is thus held against bits that were really written out.
template <class Store>
std::string summary_of(const std::string& text) {
    const coded_text<Store> coded = code_text<Store>(text);
    const symbol_codes codes = letter_codes(coded.store);
    // The text encoded by the literal encoder stands for the program's second pass.
    const encode_result encoded{coding_status::done, 8 * text.size(),
                                encode_one_by_one(text, codes).size()};
    return printed([&](std::FILE* out) {
        print_summary(out, figures_of(coded.counts, codes),
                      accounting_of(coded.counts, codes, encoded),
                      merges_decided_by_doubles(coded.record));
    });
}

// The figures of small texts worked out by hand. " AENT ET." has counts 2 1 2 1 2 of 8,
// probabilities 1/4 1/8 1/4 1/8 1/4, codes of 2 3 2 3 2 bits: entropy = average = 2.25, and
// the full stop, skipped when counting, is encoded as a space: 18 + 1 x 2 = 20 bits.
TEST(code_summary, exact_lines_and_the_figures_that_have_no_value) {
    // The two stores part on the same text. On "aAaA" treecoder has a lone leaf with an empty
    // code, so the efficiency is 0/0 and printed as n/a; tablecoder puts 26 empty rows beside A,
    // so A takes 1 bit, the space 2, and the efficiency is 0/1. On "1984.\n" tablecoder's space,
    // the first row, is merged last and gets 1 bit, so the six uncounted characters cost 6 bits.
    const struct {
        const char* name;
        // Holds summary_of for one store or the other, so that cases of both fit in one table.
        std::function<std::string(const std::string&)> summary;
        const char* text;
        const char* expected;
    } cases[] = {
        {"dyadic counts code at the entropy", summary_of<letter_root>, " AENT ET.",
         "Characters read: 9\nSymbols counted: 8\n"
         "Characters encoded as a space without being counted: 1\n"
         "Characters left out (no code): 0\nEncoded bits: 20\n"
         "Distinct symbols: 5\nEntropy: 2.250000 bits per symbol\n"
         "Average code length: 2.250000 bits per symbol\nEfficiency: 100.00%\n"
         "Redundancy: 0.000000 bits per symbol\nFixed-length code: 3 bits per symbol\n"
         "Kraft sum: 1.000000\nMerges ordered by the doubles alone: 0\n"
         "Σ count × length + uncounted × length(space) = encoded bits:\n"
         "    18 + 1 × 2 = 20\n"},
        // No blank: treecoder has no code for the space, so "." and "!" are left out.
        {"treecoder leaves out what it would code as a space", summary_of<letter_root>,
         "HELLO.WORLD!",
         "Characters read: 12\nSymbols counted: 10\n"
         "Characters encoded as a space without being counted: 0\n"
         "Characters left out (no code): 2\nEncoded bits: 27\n"
         "Distinct symbols: 7\nEntropy: 2.646439 bits per symbol\n"
         "Average code length: 2.700000 bits per symbol\nEfficiency: 98.02%\n"
         "Redundancy: 0.053561 bits per symbol\nFixed-length code: 3 bits per symbol\n"
         "Kraft sum: 1.000000\nMerges ordered by the doubles alone: 2\n"
         "Σ count × length + uncounted × length(space) = encoded bits:\n"
         "    27 + 0 × 0 = 27 (the space has no code)\n"},
        {"one symbol has an empty code", summary_of<letter_root>, "aAaA",
         "Characters read: 4\nSymbols counted: 4\n"
         "Characters encoded as a space without being counted: 0\n"
         "Characters left out (no code): 0\nEncoded bits: 0\n"
         "Distinct symbols: 1\nEntropy: 0.000000 bits per symbol\n"
         "Average code length: 0.000000 bits per symbol\nEfficiency: n/a\n"
         "Redundancy: 0.000000 bits per symbol\nFixed-length code: 0 bits per symbol\n"
         "Kraft sum: 1.000000\nMerges ordered by the doubles alone: 0\n"
         "Σ count × length + uncounted × length(space) = encoded bits:\n"
         "    0 + 0 × 0 = 0 (the space has no code)\n"},
        {"one symbol among 27 rows has a code of one bit", summary_of<letter_table>, "aAaA",
         "Characters read: 4\nSymbols counted: 4\n"
         "Characters encoded as a space without being counted: 0\n"
         "Characters left out (no code): 0\nEncoded bits: 4\n"
         "Distinct symbols: 1\nEntropy: 0.000000 bits per symbol\n"
         "Average code length: 1.000000 bits per symbol\nEfficiency: 0.00%\n"
         "Redundancy: 1.000000 bits per symbol\nFixed-length code: 0 bits per symbol\n"
         "Kraft sum: 1.000000\nMerges ordered by the doubles alone: 0\n"
         "Σ count × length + uncounted × length(space) = encoded bits:\n"
         "    4 + 0 × 2 = 4\n"},
        {"no symbol and so no code", summary_of<letter_root>, "1984.\n",
         "Characters read: 6\nSymbols counted: 0\n"
         "Characters encoded as a space without being counted: 0\n"
         "Characters left out (no code): 6\nEncoded bits: 0\n"
         "Distinct symbols: 0\nEntropy: n/a\nAverage code length: n/a\n"
         "Efficiency: n/a\nRedundancy: n/a\nFixed-length code: n/a\nKraft sum: n/a\n"
         "Merges ordered by the doubles alone: 0\n"
         "Σ count × length + uncounted × length(space) = encoded bits:\n"
         "    0 + 0 × 0 = 0 (the space has no code)\n"},
        {"no symbol but 27 rows with codes", summary_of<letter_table>, "1984.\n",
         "Characters read: 6\nSymbols counted: 0\n"
         "Characters encoded as a space without being counted: 6\n"
         "Characters left out (no code): 0\nEncoded bits: 6\n"
         "Distinct symbols: 0\nEntropy: n/a\nAverage code length: n/a\n"
         "Efficiency: n/a\nRedundancy: n/a\nFixed-length code: n/a\nKraft sum: 1.000000\n"
         "Merges ordered by the doubles alone: 0\n"
         "Σ count × length + uncounted × length(space) = encoded bits:\n"
         "    0 + 6 × 1 = 6\n"},
    };
    for (const auto& c : cases) {
        // Compares the whole summary, so a changed label or number of decimals fails as well as a
        // wrong figure; the case's name tells which one.
        EXPECT_EQ(c.summary(c.text), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace huffman
