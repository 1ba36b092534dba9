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
#include "letter_view.h"
#include "memory_streams.h"
#include "reference_coder.h"
#include "statistics_store.h"
#include "test_texts.h"
#include "tree_helpers.h"
#include "tree_view.h"

namespace huffman {
namespace {

// A text run through a store's stages up to its codes, as a views run does.
template <class Store>
struct coded_text {
    // The codes are kept here: letter_codes hands out pointers to them, so the store must outlive
    // whatever reads those codes.
    Store store{};
    symbol_counts counts;
    huffman_tree root;
};

// The order matters: the counts are taken first and the store is initialised before code_letters
// fills it. A null observer runs the same stages without a trace.
template <class Store>
coded_text<Store> code_text(const std::string& text, merge_observer* observer = nullptr) {
    coded_text<Store> coded;
    coded.counts = counts_of_text(text);
    init_letters(coded.store);
    coded.root = code_letters(coded.store, coded.counts, observer);
    return coded;
}

// Runs a view against a stream in memory and returns what it wrote. The text is copied out before
// the stream and its buffer are released at the end of the function.
std::string printed(const std::function<void(std::FILE*)>& print) {
    memory_output out;
    print(out.stream());
    return out.text();
}

// Only the trace is wanted, so the coded text is dropped. The observer lives inside the lambda and
// is gone before printed reads the stream.
template <class Store>
std::string trace_of(const std::string& text) {
    return printed([&](std::FILE* out) {
        build_trace trace(out);
        code_text<Store>(text, &trace);
    });
}

// Eight symbols: space, E and T twice, A and N once. The frequencies are 1/4 and 1/8, which a
// double holds exactly, so the expected strings need no tolerance.
const std::string worked_example = " AENT ET";

// A leaf's code is the edge labels from the root down to it: A lies under 1, 0 and 0, hence 100. A
// bar runs on beneath a 0 child because its sibling is still to come, while blanks follow beneath
// a 1 child.
TEST(tree_view, text_of_the_worked_example_marks_every_edge_and_leaf) {
    const coded_text<letter_root> coded = code_text<letter_root>(worked_example);
    EXPECT_EQ(
        printed([&](std::FILE* out) { print_tree_text(out, coded.root.get(), coded.counts); }),
        "weight 1.000000\n"
        "├─0─ weight 0.500000\n"
        "│    ├─0─ space: count 2, frequency 0.250000, code 00\n"
        "│    └─1─ E: count 2, frequency 0.250000, code 01\n"
        "└─1─ weight 0.500000\n"
        "     ├─0─ weight 0.250000\n"
        "     │    ├─0─ A: count 1, frequency 0.125000, code 100\n"
        "     │    └─1─ N: count 1, frequency 0.125000, code 101\n"
        "     └─1─ T: count 2, frequency 0.250000, code 11\n");
}

// Nodes are numbered as they are reached, parent first and then the whole 0 side, so the 1 child
// of the root is n4, after n1 to n3. The edge to a child comes before the child's own line.
// Graphviz keeps the edges in the written order because of ordering=out, which puts 0 on the left.
TEST(tree_view, dot_of_the_worked_example_writes_the_zero_edge_first) {
    const coded_text<letter_root> coded = code_text<letter_root>(worked_example);
    EXPECT_EQ(printed([&](std::FILE* out) { print_tree_dot(out, coded.root.get(), coded.counts); }),
              "digraph huffman_tree {\n"
              "    ordering=out;\n"
              "    n0 [label=\"1.000000\"];\n"
              "    n0 -> n1 [label=\"0\"];\n"
              "    n1 [label=\"0.500000\"];\n"
              "    n1 -> n2 [label=\"0\"];\n"
              "    n2 [shape=box, label=\"space\\ncount 2\\ncode 00\"];\n"
              "    n1 -> n3 [label=\"1\"];\n"
              "    n3 [shape=box, label=\"E\\ncount 2\\ncode 01\"];\n"
              "    n0 -> n4 [label=\"1\"];\n"
              "    n4 [label=\"0.500000\"];\n"
              "    n4 -> n5 [label=\"0\"];\n"
              "    n5 [label=\"0.250000\"];\n"
              "    n5 -> n6 [label=\"0\"];\n"
              "    n6 [shape=box, label=\"A\\ncount 1\\ncode 100\"];\n"
              "    n5 -> n7 [label=\"1\"];\n"
              "    n7 [shape=box, label=\"N\\ncount 1\\ncode 101\"];\n"
              "    n4 -> n8 [label=\"1\"];\n"
              "    n8 [shape=box, label=\"T\\ncount 2\\ncode 11\"];\n"
              "}\n");
}

// The letters of "aAaA" fold to one symbol, so the root is a leaf and there is no edge to draw.
// Digits, the full stop and the newline are not counted, which leaves no tree: the text view says
// so in words, while the dot view still writes a complete, empty graph.
TEST(tree_view, trees_of_one_leaf_and_of_none) {
    const struct {
        const char* text;
        view_format format;
        const char* expected;
    } cases[] = {
        {"aAaA", view_format::text, "A: count 4, frequency 1.000000, code (empty)\n"},
        {"aAaA", view_format::dot,
         "digraph huffman_tree {\n    ordering=out;\n"
         "    n0 [shape=box, label=\"A\\ncount 4\\ncode (empty)\"];\n}\n"},
        {"1984.\n", view_format::text, "(no tree: no symbol was counted)\n"},
        {"1984.\n", view_format::dot, "digraph huffman_tree {\n    ordering=out;\n}\n"},
    };
    for (const auto& c : cases) {
        const coded_text<letter_root> coded = code_text<letter_root>(c.text);
        EXPECT_EQ(printed([&](std::FILE* out) {
                      print_tree(out, c.format, coded.root.get(), coded.counts);
                  }),
                  c.expected)
            << c.text;
    }
}

// The table has a leaf for each of its 27 rows even when nothing was counted, so there is a tree
// to draw, and each frequency is zero divided by zero.
TEST(tree_view, a_text_with_no_letter_shows_tablecoders_frequencies_as_nan) {
    const coded_text<letter_table> coded = code_text<letter_table>("");
    const std::string drawing =
        printed([&](std::FILE* out) { print_tree_text(out, coded.root.get(), coded.counts); });
    EXPECT_TRUE(drawing.starts_with("weight nan\n├─0─ weight nan\n")) << drawing;
    EXPECT_NE(drawing.find("└─1─ space: count 0, frequency nan, code 1\n"), std::string::npos);
    // A NaN may carry a sign bit, which printf can show as "-nan"; the view must print it without
    // the sign.
    EXPECT_EQ(drawing.find("-nan"), std::string::npos);
}

// Each line lists the entries after sorting, heaviest first, and joins the last two: the last
// becomes the 0 child and the one before it the 1 child. Entries of equal weight need not keep
// their earlier order: space stands before E in merge 2 but after it in merge 3, which gives space
// 00 and E 01. A change in how ties fall would therefore change the codes and this text.
TEST(build_trace, worked_example_shows_each_sort_and_which_entry_goes_left) {
    EXPECT_EQ(trace_of<letter_root>(worked_example),
              "Leaves: space 0.250000, A 0.125000, E 0.250000, N 0.125000, T 0.250000\n"
              "Merge 1: space 0.250000, E 0.250000, T 0.250000, N 0.125000, A 0.125000 -> "
              "0: A, 1: N, parent #1 0.250000\n"
              "Merge 2: space 0.250000, E 0.250000, T 0.250000, #1 0.250000 -> "
              "0: #1, 1: T, parent #2 0.500000\n"
              "Merge 3: #2 0.500000, E 0.250000, space 0.250000 -> "
              "0: space, 1: E, parent #3 0.500000\n"
              "Merge 4: #2 0.500000, #3 0.500000 -> 0: #3, 1: #2, parent #4 1.000000\n");
}

// Each merge needs two entries, so an empty list and a list of one both stop after the leaves
// line.
TEST(build_trace, fewer_than_two_leaves_make_no_merge_line) {
    EXPECT_EQ(trace_of<letter_root>(""), "Leaves: none\n");
    EXPECT_EQ(trace_of<letter_root>("aAaA"), "Leaves: A 1.000000\n");
}

// Each merge replaces two entries by one, so 27 rows take 26 merges to reach a single root. Rows
// that never occur, such as B and C, take part with weight zero.
TEST(build_trace, tablecoder_starts_from_all_27_rows_and_merges_26_times) {
    const std::string trace = trace_of<letter_table>(worked_example);
    EXPECT_TRUE(trace.starts_with("Leaves: space 0.250000, A 0.125000, B 0.000000, C 0.000000"));
    // The first sort brings the heavy rows forward; the empty rows at the end merge first.
    EXPECT_NE(trace.find("\nMerge 1: space 0.250000, E 0.250000, T 0.250000, N 0.125000, "
                         "A 0.125000, B 0.000000,"),
              std::string::npos);
    EXPECT_NE(trace.find(", Y 0.000000, Z 0.000000 -> 0: Z, 1: Y, parent #1 0.000000\n"),
              std::string::npos);
    EXPECT_NE(trace.find("\nMerge 26: "), std::string::npos);
    EXPECT_EQ(trace.find("\nMerge 27: "), std::string::npos);
}

// The second N adds to the count of the root and makes no new node. Ranks run from the highest
// count down, and symbols with equal counts still get ranks of their own: here A, space, H, E and
// T take 2 to 6, which is neither alphabetical order nor the order of the text.
TEST(letter_view, text_and_dot_show_each_child_on_its_side) {
    // N first, so the root; E left of it with the space below and A right of the space.
    const coded_text<letter_root> coded = code_text<letter_root>("NEH TAN");
    EXPECT_EQ(
        printed([&](std::FILE* out) { print_letter_view(coded.store, view_format::text, out); }),
        "N: count 2, rank 1\n"
        "├─L─ E: count 1, rank 5\n"
        "│    ├─L─ space: count 1, rank 3\n"
        "│    │    └─R─ A: count 1, rank 2\n"
        "│    └─R─ H: count 1, rank 4\n"
        "└─R─ T: count 1, rank 6\n");
    // The space has only a right child, and the order of edges alone could not show its side. The
    // tailport does: sw leaves the parent at the lower left, se at the lower right.
    EXPECT_EQ(
        printed([&](std::FILE* out) { print_letter_view(coded.store, view_format::dot, out); }),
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

// Unlike the table, the search tree holds no node for a symbol that was not counted, so an empty
// text leaves nothing to draw.
TEST(letter_view, an_empty_tree_says_so) {
    const coded_text<letter_root> coded = code_text<letter_root>("");
    EXPECT_EQ(
        printed([&](std::FILE* out) { print_letter_view(coded.store, view_format::text, out); }),
        "(no tree: no symbol was counted)\n");
    EXPECT_EQ(
        printed([&](std::FILE* out) { print_letter_view(coded.store, view_format::dot, out); }),
        "digraph letter_tree {\n    ordering=out;\n}\n");
}

// The codes passed to figures_of point into the store, so the coded text stays in a local variable
// until the summary is printed.
template <class Store>
std::string summary_of(const std::string& text) {
    const coded_text<Store> coded = code_text<Store>(text);
    return printed([&](std::FILE* out) {
        print_summary(out, figures_of(coded.counts, letter_codes(coded.store)));
    });
}

// In the first case three symbols of 1/4 have 2 bits and two of 1/8 have 3, so entropy and average
// are both 1.5 + 0.75 = 2.25, and the Kraft sum is 3/4 + 2/8 = 1. A lone symbol in the tree has
// average length 0, so efficiency would be 0/0 and is n/a; in the table its code has one bit and
// efficiency is 0%. The Kraft sum needs only the codes, so the table has one even when nothing was
// counted.
TEST(code_summary, exact_lines_and_the_figures_that_have_no_value) {
    const struct {
        const char* name;
        std::function<std::string(const std::string&)> summary;
        const char* text;
        const char* expected;
    } cases[] = {
        {"dyadic counts code at the entropy", summary_of<letter_root>, " AENT ET",
         "Symbols counted: 8\nDistinct symbols: 5\nEntropy: 2.250000 bits per symbol\n"
         "Average code length: 2.250000 bits per symbol\nEfficiency: 100.00%\n"
         "Redundancy: 0.000000 bits per symbol\nFixed-length code: 3 bits per symbol\n"
         "Kraft sum: 1.000000\n"},
        {"one symbol has an empty code", summary_of<letter_root>, "aAaA",
         "Symbols counted: 4\nDistinct symbols: 1\nEntropy: 0.000000 bits per symbol\n"
         "Average code length: 0.000000 bits per symbol\nEfficiency: n/a\n"
         "Redundancy: 0.000000 bits per symbol\nFixed-length code: 0 bits per symbol\n"
         "Kraft sum: 1.000000\n"},
        {"one symbol among 27 rows has a code of one bit", summary_of<letter_table>, "aAaA",
         "Symbols counted: 4\nDistinct symbols: 1\nEntropy: 0.000000 bits per symbol\n"
         "Average code length: 1.000000 bits per symbol\nEfficiency: 0.00%\n"
         "Redundancy: 1.000000 bits per symbol\nFixed-length code: 0 bits per symbol\n"
         "Kraft sum: 1.000000\n"},
        {"no symbol and so no code", summary_of<letter_root>, "1984.\n",
         "Symbols counted: 0\nDistinct symbols: 0\nEntropy: n/a\nAverage code length: n/a\n"
         "Efficiency: n/a\nRedundancy: n/a\nFixed-length code: n/a\nKraft sum: n/a\n"},
        {"no symbol but 27 rows with codes", summary_of<letter_table>, "1984.\n",
         "Symbols counted: 0\nDistinct symbols: 0\nEntropy: n/a\nAverage code length: n/a\n"
         "Efficiency: n/a\nRedundancy: n/a\nFixed-length code: n/a\nKraft sum: 1.000000\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.summary(c.text), c.expected) << c.name;
    }
}

// The number after "NAME: " on the summary's line of that name.
double figure(const std::string& summary, const std::string& name) {
    // The leading newline ties the name to the start of a line, so the summary passed in must
    // itself begin with one for its first line to be found.
    std::string key = "\n";
    key.append(name).append(": ");
    const std::size_t at = summary.find(key);
    // A missing name gives NaN, which fails both EXPECT_EQ and EXPECT_NEAR. Reading stops at the
    // unit or percent sign after the number; "n/a" would read as 0, so this suits only figures
    // that have a value.
    return at == std::string::npos ? std::nan("")
                                   : std::strtod(summary.c_str() + at + key.size(), nullptr);
}

// The figures from the counts of the one-by-one counter and the codes read off the tree by
// walking it, in the textbook forms.
template <class Store>
void expect_figures_of(const view_text& t) {
    // The text needs at least two distinct symbols: with none the total below would be zero, and
    // with one the tree's average length would be.
    const coded_text<Store> coded = code_text<Store>(t.text);
    // This newline lets figure find "Symbols counted", which is on the first line.
    std::string summary = "\n";
    summary += printed([&](std::FILE* out) {
        print_summary(out, figures_of(coded.counts, letter_codes(coded.store)));
    });
    const symbol_counts counts = count_one_by_one(t.text);
    const std::map<char, std::string> codes = codes_of(coded.root.get());
    double total = 0;
    int distinct = 0;
    for (const std::int64_t count : counts.occurrence) {
        total += static_cast<double>(count);
        // Adds one for each symbol that occurs, so the table's empty rows do not count as
        // distinct.
        distinct += count > 0;
    }
    double entropy = 0;
    double average = 0;
    double kraft = 0;
    for (const auto& [symbol, code] : codes) {
        const double p = static_cast<double>(counts.occurrence[alphabet_position(symbol)]) / total;
        // The table gives codes to symbols that never occur, and for those 0 times log2(0) would
        // be NaN and spoil the whole sum.
        entropy -= p > 0 ? p * std::log2(p) : 0;
        average += p * static_cast<double>(code.size());
        // Codes of symbols that never occur count here too, as the sum is over the codes and not
        // over the text.
        kraft += std::pow(2.0, -static_cast<double>(code.size()));
    }
    EXPECT_EQ(figure(summary, "Symbols counted"), total) << t.name;
    EXPECT_EQ(figure(summary, "Distinct symbols"), distinct) << t.name;
    // The summary prints six decimals, so rounding alone can shift a figure by up to half of 1e-6.
    EXPECT_NEAR(figure(summary, "Entropy"), entropy, 1e-6) << t.name;
    EXPECT_NEAR(figure(summary, "Average code length"), average, 1e-6) << t.name;
    // Efficiency is printed as a percentage with two decimals, so rounding can move it by 0.005
    // and the tolerance is just above that.
    EXPECT_NEAR(figure(summary, "Efficiency"), 100 * entropy / average, 0.006) << t.name;
    EXPECT_NEAR(figure(summary, "Redundancy"), average - entropy, 1e-6) << t.name;
    // Five distinct symbols, for example, have a log2 of about 2.32 and so need 3 bits each.
    EXPECT_EQ(figure(summary, "Fixed-length code"), std::ceil(std::log2(distinct))) << t.name;
    EXPECT_NEAR(figure(summary, "Kraft sum"), kraft, 1e-6) << t.name;
}

TEST(code_summary, figures_equal_the_textbook_forms_on_every_text_that_has_them) {
    for (const view_text& t : view_texts()) {
        if (count_one_by_one(t.text).num_seen < 2) {
            continue;  // no average length to divide by: the exact cases above
        }
        // The two stores build different trees from one text: the search tree codes only the
        // symbols that occur, the table all 27. Their averages and Kraft sums are therefore
        // checked separately, each against its own tree.
        expect_figures_of<letter_root>(t);
        expect_figures_of<letter_table>(t);
    }
}

}  // namespace
}  // namespace huffman
