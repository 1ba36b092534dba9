// SPDX-License-Identifier: MIT
// table_check_test.cpp -- the check of a code table in memory: the sibling property against a
// brute force over every tree of up to six symbols, the Kraft sum as an exact fraction, the room
// a code leaves, and the reading that leaves the prefix rule to the check.
#include "table_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "build_trace.h"
#include "code_table_reader.h"
#include "kraft_sum.h"
#include "letter_tree.h"
#include "memory_streams.h"
#include "statistics_store.h"

namespace huffman {
namespace {

// A tree of symbols without sides: a leaf, or two subtrees in either order.
struct shape {
    char symbol = 0;
    std::vector<shape> children;  // none, or two
};

// The same string for two shapes exactly when they are the same tree, sides aside.
std::string canonical(const shape& tree) {
    if (tree.children.empty()) {
        return std::string(1, tree.symbol);
    }
    std::string a = canonical(tree.children[0]);
    std::string b = canonical(tree.children[1]);
    if (b < a) {
        std::swap(a, b);
    }
    return std::string("(").append(a).append(b).append(")");
}

// Every tree with the leaves `symbols`, each once, sides aside: the trees of one leaf fewer with
// the last leaf put beside each of their subtrees, the whole one included ((2n - 3)!! trees).
std::vector<shape> every_tree(const std::string& symbols) {
    if (symbols.size() == 1) {
        return {shape{symbols[0], {}}};
    }
    std::vector<shape> trees;
    const shape leaf{symbols.back(), {}};
    std::function<void(shape&, shape&)> beside_each = [&](shape& root, shape& at) {
        const shape kept = at;
        at = shape{0, {kept, leaf}};
        trees.push_back(root);
        at = kept;
        for (shape& child : at.children) {
            beside_each(root, child);
        }
    };
    for (shape tree : every_tree(symbols.substr(0, symbols.size() - 1))) {
        beside_each(tree, tree);
    }
    return trees;
}

std::int64_t weight(const shape& tree, const std::map<char, std::int64_t>& counts) {
    return tree.children.empty()
               ? counts.at(tree.symbol)
               : weight(tree.children[0], counts) + weight(tree.children[1], counts);
}

// The trees, sides aside, that Huffman's algorithm builds for `counts` when it may settle every
// tie any way at all: each merge joins any two live subtrees whose counts are the two least.
std::set<std::string> every_huffman_tree(const std::map<char, std::int64_t>& counts) {
    std::set<std::string> built;
    std::function<void(std::vector<shape>)> go = [&](std::vector<shape> live) {
        if (live.size() == 1) {
            built.insert(canonical(live.front()));
            return;
        }
        std::vector<std::int64_t> weights;
        weights.reserve(live.size());
        for (const shape& s : live) {
            weights.push_back(weight(s, counts));
        }
        std::vector<std::int64_t> sorted = weights;
        std::sort(sorted.begin(), sorted.end());
        for (std::size_t i = 0; i < live.size(); ++i) {
            for (std::size_t j = i + 1; j < live.size(); ++j) {
                if (std::min(weights[i], weights[j]) != sorted[0] ||
                    std::max(weights[i], weights[j]) != sorted[1]) {
                    continue;
                }
                std::vector<shape> next;
                for (std::size_t k = 0; k < live.size(); ++k) {
                    if (k != i && k != j) {
                        next.push_back(live[k]);
                    }
                }
                next.push_back(shape{0, {live[i], live[j]}});
                go(next);
            }
        }
    };
    std::vector<shape> leaves;
    leaves.reserve(counts.size());
    for (const auto& [symbol, count] : counts) {
        leaves.push_back(shape{symbol, {}});
    }
    go(leaves);
    return built;
}

void codes_of(const shape& tree, const std::string& code, std::vector<code_table_entry>& codes) {
    if (tree.children.empty()) {
        codes.push_back(
            {tree.symbol, code, std::string("line ").append(std::to_string(codes.size() + 1))});
        return;
    }
    codes_of(tree.children[0], code + '0', codes);
    codes_of(tree.children[1], code + '1', codes);
}

std::uint64_t cost(const std::vector<code_table_entry>& codes,
                   const std::map<char, std::int64_t>& counts) {
    std::uint64_t bits = 0;
    for (const code_table_entry& entry : codes) {
        bits += static_cast<std::uint64_t>(counts.at(entry.symbol)) * entry.code.size();
    }
    return bits;
}

// Every count vector of `n` symbols from 1 to `most`, in non-decreasing order: which symbol
// has which count does not matter, since every tree of the symbols is tried.
void every_count_vector(std::size_t n, std::int64_t most, std::vector<std::int64_t>& prefix,
                        std::vector<std::vector<std::int64_t>>& all) {
    if (prefix.size() == n) {
        all.push_back(prefix);
        return;
    }
    for (std::int64_t c = prefix.empty() ? 1 : prefix.back(); c <= most; ++c) {
        prefix.push_back(c);
        every_count_vector(n, most, prefix, all);
        prefix.pop_back();
    }
}

// Counts from 1 to 4 make ties everywhere: between leaves, between a parent and a leaf, and
// between parents, where the sibling property has the most to decide.
TEST(table_check, is_a_huffman_code_exactly_when_some_huffman_build_gives_its_tree) {
    const std::string alphabet = " ABCDE";
    int trees_tried = 0;
    int huffman = 0;
    int optimal = 0;
    for (std::size_t n = 1; n <= alphabet.size(); ++n) {
        const std::string symbols = alphabet.substr(0, n);
        const std::vector<shape> trees = every_tree(symbols);
        std::vector<std::vector<std::int64_t>> vectors;
        std::vector<std::int64_t> prefix;
        every_count_vector(n, 4, prefix, vectors);
        for (const std::vector<std::int64_t>& vector : vectors) {
            std::map<char, std::int64_t> counts;
            std::string text;
            for (std::size_t i = 0; i < n; ++i) {
                counts[symbols[i]] = vector[i];
                text += std::string(static_cast<std::size_t>(vector[i]), symbols[i]);
            }
            const std::set<std::string> built = every_huffman_tree(counts);
            // This program's build, which the check holds a table beside.
            letter_root store;
            init_letters(store);
            const symbol_counts text_counts = counts_of_text(text);
            build_recorder recorder(text_counts);
            const huffman_tree own = code_letters(store, text_counts, &recorder);
            const symbol_codes own_codes = letter_codes(std::as_const(store));
            std::uint64_t least = 0;
            {
                std::vector<code_table_entry> codes;
                shape some;
                // Any tree that Huffman's algorithm builds has the least cost.
                for (const shape& tree : trees) {
                    if (built.count(canonical(tree)) != 0) {
                        some = tree;
                        break;
                    }
                }
                codes_of(some, "", codes);
                least = cost(codes, counts);
            }
            for (const shape& tree : trees) {
                std::vector<code_table_entry> codes;
                codes_of(tree, "", codes);
                const table_check check =
                    check_table("treecoder", text_counts, codes, own_codes, recorder.record());
                const bool is_huffman = built.count(canonical(tree)) != 0;
                const std::string what = canonical(tree).append(" ").append(text);
                EXPECT_EQ(verdict_passes(check.verdict), is_huffman) << what;
                EXPECT_EQ(check.huffman_bits, least) << what;
                EXPECT_EQ(check.verdict == table_verdict::optimal,
                          !is_huffman && cost(codes, counts) == least)
                    << what;
                EXPECT_EQ(check.verdict == table_verdict::longer, cost(codes, counts) > least)
                    << what;
                ++trees_tried;
                huffman += is_huffman ? 1 : 0;
                optimal += check.verdict == table_verdict::optimal ? 1 : 0;
            }
        }
    }
    // Not a vacuous agreement: all three kinds of tree occur, many times.
    EXPECT_GT(huffman, 1000);
    EXPECT_GT(optimal, 1000);
    EXPECT_GT(trees_tried, 50000);
}

// The sides of a node do not make a code another: a tree and its mirror get one verdict, and
// this program's own codes are always the same.
TEST(table_check, the_programs_own_codes_are_the_same_and_a_mirror_is_another_huffman_code) {
    const symbol_counts counts = counts_of_text(" AENT ET");
    letter_root store;
    init_letters(store);
    build_recorder recorder(counts);
    const huffman_tree root = code_letters(store, counts, &recorder);
    const symbol_codes codes = letter_codes(std::as_const(store));
    std::vector<code_table_entry> own;
    std::vector<code_table_entry> mirrored;
    for (int position = 0; position < alphabet_size; ++position) {
        if (const char* code = codes.code[position]; code != nullptr) {
            std::string flipped = code;
            for (char& bit : flipped) {
                bit = bit == '0' ? '1' : '0';
            }
            own.push_back({alphabet_symbol(position), code, "line 1"});
            mirrored.push_back({alphabet_symbol(position), flipped, "line 1"});
        }
    }
    EXPECT_EQ(check_table("treecoder", counts, own, codes, recorder.record()).verdict,
              table_verdict::same);
    const table_check check = check_table("treecoder", counts, mirrored, codes, recorder.record());
    EXPECT_EQ(check.verdict, table_verdict::huffman);
    EXPECT_TRUE(check.reordered.empty());
    EXPECT_EQ(check.swapped, (std::vector<std::string>{"#1", "#2", "#3", "#4"}));
}

// A branch with nothing of the text beside it makes no Huffman tree, which the brute force over
// whole trees never meets: every code below it could be a bit shorter.
TEST(table_check, a_branch_alone_is_no_huffman_code) {
    const struct {
        const char* text;
        std::vector<code_table_entry> table;
        table_verdict verdict;
        int branches_above;  // of the failure, -1 for none
        std::vector<std::string> least;
    } cases[] = {
        {"aaaa", {{'A', "", "line 1"}}, table_verdict::same, -1, {}},
        {"aaaa", {{'A', "0", "line 1"}}, table_verdict::longer, 1, {"A"}},
        {"aaaa", {{'A', "00", "line 1"}, {'B', "1", "line 2"}}, table_verdict::longer, 2, {"A"}},
        {" AENT ET",
         {{' ', "00", "line 1"},
          {'E', "01", "line 2"},
          {'A', "100", "line 3"},
          {'N', "1010", "line 4"},
          {'T', "11", "line 5"}},
         table_verdict::longer,
         0,
         {"A", "N"}},
    };
    for (const auto& c : cases) {
        const symbol_counts counts = counts_of_text(c.text);
        letter_root store;
        init_letters(store);
        build_recorder recorder(counts);
        const huffman_tree root = code_letters(store, counts, &recorder);
        const table_check check = check_table(
            "treecoder", counts, c.table, letter_codes(std::as_const(store)), recorder.record());
        EXPECT_EQ(check.verdict, c.verdict) << c.text;
        ASSERT_EQ(check.failure.has_value(), c.branches_above >= 0) << c.text;
        if (check.failure) {
            EXPECT_EQ(check.failure->branches_above, c.branches_above) << c.text;
            std::vector<std::string> least;
            for (const named_subtree& subtree : check.failure->least) {
                least.push_back(subtree.name);
            }
            EXPECT_EQ(least, c.least) << c.text;
        }
    }
}

TEST(kraft_sum, is_exact_in_lowest_terms_whatever_the_lengths) {
    const std::string seventy_bits = std::string("1").append(69, '0');
    const struct {
        std::vector<std::string> codes;
        const char* sum;
        int compared_to_one;
    } cases[] = {
        {{""}, "1", 0},
        {{"0", "1"}, "1", 0},
        {{"0", "10"}, "3/4", -1},
        {{"00", "01", "10", "11", "0"}, "3/2", 1},
        {{"0", "0"}, "1", 0},  // equal codes: no prefix code, but the sum is the sum
        // Past any 64-bit fraction: 1/2 + 2^-70.
        {{"0", seventy_bits}, "590295810358705651713/1180591620717411303424", -1},
    };
    for (const auto& c : cases) {
        std::vector<code_table_entry> entries;
        for (const std::string& code : c.codes) {
            entries.push_back({'A', code, ""});
        }
        const kraft_sum sum = kraft_sum_of(entries);
        EXPECT_EQ(sum.text(), c.sum);
        EXPECT_EQ(sum.compared_to_one, c.compared_to_one) << c.sum;
    }
}

TEST(kraft_sum, the_room_left_is_every_branch_to_no_code_the_largest_first) {
    const struct {
        std::vector<std::string> codes;
        std::vector<std::string> room;
    } cases[] = {
        {{"0", "1"}, {}},
        {{""}, {}},
        {{"0"}, {"1"}},
        {{"00", "110", "1110"}, {"01", "10", "1111"}},
        {{"1000"}, {"0", "11", "101", "1001"}},
    };
    for (const auto& c : cases) {
        std::vector<code_table_entry> entries;
        for (const std::string& code : c.codes) {
            entries.push_back({'A', code, ""});
        }
        EXPECT_EQ(codes_to_add(entries), c.room);
    }
}

// read_code_rows takes a table that is no prefix code, for the check to judge; first_prefix_clash
// finds the pair that read_code_table refuses it for, and both name the same pair.
TEST(code_table_reader, a_table_that_is_no_prefix_code_is_read_for_the_check) {
    const struct {
        const char* table;
        std::size_t earlier;
        std::size_t later;
        const char* text;
    } cases[] = {
        {"E 0\nT 01\n", 0, 1, "not a prefix code: '0' of E (line 1) begins '01' of T (line 2)"},
        {"T 01\nA 11\nE 0\n", 0, 2,
         "not a prefix code: '0' of E (line 3) begins '01' of T (line 1)"},
        {"E 10\nT 10\n", 0, 1, "not a prefix code: T (line 2) has the code '10' of E (line 1)"},
    };
    for (const auto& c : cases) {
        const code_table_reading rows = read_code_rows(c.table);
        ASSERT_FALSE(rows.problem) << c.table;
        const std::optional<prefix_clash> clash = first_prefix_clash(rows.entries);
        ASSERT_TRUE(clash) << c.table;
        EXPECT_EQ(clash->earlier, c.earlier);
        EXPECT_EQ(clash->later, c.later);
        EXPECT_EQ(prefix_clash_text(rows.entries, *clash), c.text);
        const code_table_reading strict = read_code_table(c.table);
        ASSERT_TRUE(strict.problem);
        EXPECT_EQ(strict.problem->what, c.text);
    }
    // A symbol given twice is no table at all, prefix rule or not.
    const code_table_reading twice = read_code_rows("E 0\nE 1\n");
    ASSERT_TRUE(twice.problem);
    EXPECT_EQ(twice.problem->place + ": " + twice.problem->what,
              "line 2: E is given twice (line 1 too)");
}

}  // namespace
}  // namespace huffman
