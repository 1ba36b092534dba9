// SPDX-License-Identifier: MIT
// table_check.cpp -- checking a code table against a text's counts, and telling what was found.
#include "table_check.h"

#include <algorithm>
#include <map>

#include "alphabet.h"
#include "view_text.h"

#ifdef HUFFMAN_JSON_VIEW
#include <nlohmann/json.hpp>
#endif

namespace huffman {

// Judges a code table against the symbol counts of a text and puts the findings into a verdict,
// English lines and, with the JSON view, a document. check_table drives it: it gathers codes by
// alphabet position, finds clashes, Kraft sum and costs, then turns the codes into a tree on which
// Huffman's merges are replayed. The table_check it fills is the one state that the steps share,
// and lines_of reads it last, so every finding must be in place by then. Subtrees of the table and
// of the program's build are matched by their sorted symbols, since their shapes may differ.
const char* verdict_word(table_verdict verdict) {
    switch (verdict) {
        case table_verdict::missing:
            return "missing";
        case table_verdict::not_prefix:
            return "not-prefix";
        case table_verdict::same:
            return "same";
        case table_verdict::huffman:
            return "huffman";
        case table_verdict::optimal:
            return "optimal";
        case table_verdict::longer:
            return "longer";
    }
    // Reached only by a value that is none of the enumerators; the switch has no default, so that
    // a compiler can warn when a new verdict is left out.
    return "missing";
}

// An optimal table does not pass although it costs as few bits as Huffman's: what counts is that
// the merges could have built it, not the cost alone.
bool verdict_passes(table_verdict verdict) {
    return verdict == table_verdict::same || verdict == table_verdict::huffman;
}

namespace {

// The position is used as an index with no range check, so `symbol` must belong to the alphabet.
std::int64_t count_of(const symbol_counts& counts, char symbol) {
    return counts.occurrence[alphabet_position(symbol)];
}

// A prefix code's tree, one node per prefix of a code, node 0 the root: a node where a code
// ends has no children. Each node knows its parent, its count in the text, and its symbols as
// strings in character order, those of the text and all, which name the subtree whatever its
// shape. A subtree of count 0 holds only symbols that the text lacks: for the symbols of the
// text it is not there.
struct code_node {
    // By bit, as indexes into the tree and not pointers, since the vector moves its nodes when it
    // grows; -1 is no child.
    int child[2] = {-1, -1};
    int parent = -1;
    // 0 marks an inner node, and a symbol marks a leaf; the passes below tell the two apart by
    // this field alone.
    char symbol = 0;
    std::int64_t count = 0;
    // Kept sorted once tree_of is done, because it serves as a lookup key against the names of the
    // build.
    std::string symbols;
    std::string all_symbols;
};

using code_tree = std::vector<code_node>;

// A -1 would turn into a huge index here, so callers test for a missing parent or child first.
std::size_t at(int index) { return static_cast<std::size_t>(index); }

// The tree of `codes`, (symbol, code) pairs of a prefix code, with the counts of the text.
code_tree tree_of(const std::vector<std::pair<char, std::string>>& codes,
                  const symbol_counts& counts) {
    // Node 0, the root, exists even for no codes at all. With codes 0, 10 and 11 the nodes are 0
    // the root, 1 for "0", 2 for "1", 3 for "10" and 4 for "11".
    code_tree tree(1);
    for (const auto& [symbol, code] : codes) {
        int node = 0;
        for (const char bit : code) {
            const std::size_t side = bit == '1' ? 1 : 0;
            if (tree[at(node)].child[side] < 0) {
                // The new node's index is the size before push_back. The tree is indexed afresh
                // each time, as a reference held over push_back could be left dangling by a
                // reallocation.
                tree[at(node)].child[side] = static_cast<int>(tree.size());
                code_node added;
                added.parent = node;
                tree.push_back(added);
            }
            node = tree[at(node)].child[side];
        }
        // A code of no bits leaves `node` at 0 and makes the root itself a leaf, the shape that a
        // text of one symbol needs.
        tree[at(node)].symbol = symbol;
    }
    // Children come after their parents, so one pass from the end adds every subtree up.
    for (std::size_t i = tree.size(); i-- > 0;) {
        // By the time a node is visited, everything below it has been added to it: with codes 0,
        // 10 and 11, nodes 4 and 3 go into 2 before 2 goes into 0.
        code_node& node = tree[i];
        if (node.symbol != 0) {
            node.count = count_of(counts, node.symbol);
            // A symbol that the text lacks adds nothing to `symbols` but stays in all_symbols, so
            // that a subtree of count 0 can still be named.
            node.symbols = node.count > 0 ? std::string(1, node.symbol) : std::string();
            node.all_symbols = std::string(1, node.symbol);
        }
        // Children append their symbols in the order visited, so an inner node is sorted at its
        // own turn, before it hands its symbols up.
        std::sort(node.symbols.begin(), node.symbols.end());
        std::sort(node.all_symbols.begin(), node.all_symbols.end());
        if (node.parent >= 0) {
            code_node& parent = tree[at(node.parent)];
            parent.count += node.count;
            parent.symbols += node.symbols;
            parent.all_symbols += node.all_symbols;
        }
    }
    return tree;
}

// The other child of `node`'s parent, or -1 when it has none.
int sibling_of(const code_tree& tree, int node) {
    // The root has no parent and so no sibling; for a lone child the lookup below gives the other
    // slot's -1, so both cases look alike to callers.
    const int parent = tree[at(node)].parent;
    if (parent < 0) {
        return -1;
    }
    const code_node& p = tree[at(parent)];
    return p.child[0] == node ? p.child[1] : p.child[0];
}

// The names of this program's subtrees by their symbols: "#k" for the parent of merge k.
using build_names = std::map<std::string, std::string>;

// Replays the build on sets of symbols: if B and C are joined as #1 and then A with #1 as #2, "BC"
// maps to "#1" and "ABC" to "#2".
build_names names_of(const build_record& record) {
    build_names names;
    std::map<std::string, std::string> symbols_of;  // a trace name to its symbols
    for (const trace_entry& leaf : record.leaves) {
        symbols_of[leaf.name] = std::string(1, leaf.symbol);
    }
    for (const traced_merge& merge : record.merges) {
        // The merges have to come in build order, since a merge may take the parent of an earlier
        // one; a name not yet entered would silently give an empty string.
        std::string symbols = symbols_of[merge.zero.name] + symbols_of[merge.one.name];
        std::sort(symbols.begin(), symbols.end());
        symbols_of[merge.parent.name] = symbols;
        names[symbols] = merge.parent.name;
    }
    return names;
}

// A subtree by its symbols: the symbol's name, the build's "#k", or the symbols in braces.
std::string subtree_name(const std::string& symbols, const build_names& names) {
    // One symbol is tested before the build's names, so a leaf is told by its symbol. `symbols`
    // must be sorted for the lookup that follows to find anything.
    if (symbols.size() == 1) {
        return symbol_name(symbols[0]);
    }
    if (const auto found = names.find(symbols); found != names.end()) {
        return found->second;
    }
    std::string text = "{";
    for (const char symbol : symbols) {
        // The text starts as "{" alone, so a size above 1 means that a symbol is already there and
        // a space must come between.
        text.append(text.size() > 1 ? " " : "").append(symbol_name(symbol));
    }
    return text + "}";
}

// A subtree of the table as a check names it: by its symbols of the text, or by all of its
// symbols when the text has none of them; a node above one symbol's leaf alone is "the branch
// to" it.
named_subtree named(const code_tree& tree, int node, const build_names& names) {
    const code_node& n = tree[at(node)];
    // No symbol of the text lies below, so `symbols` is empty and would give just "{}";
    // all_symbols names it instead.
    if (n.count == 0) {
        return {subtree_name(n.all_symbols, names), 0};
    }
    const std::string name = subtree_name(n.symbols, names);
    // An inner node with one text symbol below it would otherwise carry the same name as that
    // symbol's leaf, and a message could not tell them apart.
    return {n.symbol == 0 && n.symbols.size() == 1 ? "the branch to " + name : name, n.count};
}

// The sibling property tried merge by merge on a tree of the text's symbols: nothing when it
// holds, else where it fails. Two merges that may both be made never exclude each other (a
// pair of least frequent siblings stays so when another is joined), so the first pair found
// will do, and where the property fails does not depend on it.
std::optional<sibling_failure> sibling_failure_of(const code_tree& tree, const build_names& names) {
    // The subtrees still to be joined, at first the leaves of the text's symbols. Each merge takes
    // two out and puts their parent in, so the loop ends.
    std::vector<int> live;
    for (std::size_t i = 0; i < tree.size(); ++i) {
        if (tree[i].symbol != 0 && tree[i].count > 0) {
            live.push_back(static_cast<int>(i));
        }
    }
    // Ties go by node index, so that equal counts are listed in the same order on every run.
    const auto lighter = [&](int a, int b) {
        return tree[at(a)].count < tree[at(b)].count ||
               (tree[at(a)].count == tree[at(b)].count && a < b);
    };
    const auto is_live = [&](int node) {
        return node >= 0 && std::find(live.begin(), live.end(), node) != live.end();
    };
    for (int merge = 1; !live.empty(); ++merge) {  // a text of no symbol has nothing to build
        if (live.size() == 1) {
            // All is joined into one subtree. If that is the root, every merge was found in the
            // table; if not, the codes share leading bits that tell nothing in the text apart.
            if (live.front() == 0) {
                return std::nullopt;
            }
            sibling_failure failure;
            failure.merge = merge;
            failure.least = {named(tree, live.front(), names)};
            // Counts the steps up to the root: a text of one symbol coded 00 gives 2, the bits
            // that its code could lose.
            for (int node = live.front(); tree[at(node)].parent >= 0;
                 node = tree[at(node)].parent) {
                ++failure.branches_above;
            }
            return failure;
        }
        std::sort(live.begin(), live.end(), lighter);
        // The two smallest counts, equal when at least two subtrees tie for the least. Any sibling
        // pair with just these counts is a merge that Huffman's algorithm may make now.
        const std::int64_t first = tree[at(live[0])].count;
        const std::int64_t second = tree[at(live[1])].count;
        int joined = -1;
        for (const int node : live) {
            const int other = sibling_of(tree, node);
            const std::int64_t low =
                std::min(tree[at(node)].count, other >= 0 ? tree[at(other)].count : 0);
            const std::int64_t high =
                std::max(tree[at(node)].count, other >= 0 ? tree[at(other)].count : 0);
            // The sibling must be live, not merely present: an inner node not joined yet already
            // carries its full count, and a subtree of absent symbols is never live. This also
            // rejects -1, for which the 0 above stands in. With counts A 5, B 2, C 1 and codes 0,
            // 10, 11, the pair B and C gives 1 and 2 and is taken.
            if (is_live(other) && low == first && high == second) {
                joined = tree[at(node)].parent;
                break;
            }
        }
        // No pair fits, so all who could have taken part are gathered. With counts A 5, B 2, C 1
        // and codes 10, 0, 11, merge 1 wants 1 and 2, but C lies beside A: `least` holds C and
        // `candidates` holds B.
        if (joined < 0) {
            sibling_failure failure;
            failure.merge = merge;
            std::vector<int> least;
            std::vector<int> candidates;
            for (const int node : live) {
                if (tree[at(node)].count == first) {
                    least.push_back(node);
                } else if (tree[at(node)].count == second) {
                    candidates.push_back(node);
                }
            }
            // Two or more at the least count are themselves the pair to join, so the next count
            // does not matter. With one alone, live[1] ensures at least one candidate, which
            // failure_text relies on.
            if (least.size() >= 2) {
                candidates.clear();
            }
            // Least first, then candidates: `siblings` is filled in step, and failure_text pairs
            // the lists by index in this same order.
            for (const std::vector<int>* group : {&least, &candidates}) {
                for (const int node : *group) {
                    (group == &least ? failure.least : failure.candidates)
                        .push_back(named(tree, node, names));
                    const int other = sibling_of(tree, node);
                    failure.siblings.push_back(
                        other >= 0 ? std::optional<named_subtree>(named(tree, other, names))
                                   : std::nullopt);
                }
            }
            return failure;
        }
        const code_node& parent = tree[at(joined)];
        // Both children go before the parent comes in; one left behind would be offered for
        // joining a second time.
        live.erase(std::remove_if(live.begin(), live.end(),
                                  [&](int node) {
                                      return node == parent.child[0] || node == parent.child[1];
                                  }),
                   live.end());
        live.push_back(joined);
    }
    return std::nullopt;
}

// The cost of a Huffman code for the counts: the sum of the parents' counts of any Huffman
// build, as the sum of count x depth over the leaves is.
std::uint64_t huffman_cost(const symbol_counts& counts) {
    std::vector<std::int64_t> live;
    for (const std::int64_t count : counts.occurrence) {
        if (count > 0) {
            live.push_back(count);
        }
    }
    std::uint64_t cost = 0;
    while (live.size() > 1) {
        // Sorted from the greatest down, so that the two least stand at the end, where they are
        // cheap to replace. It is sorted again on each pass because a new parent can outweigh
        // others.
        std::sort(live.begin(), live.end(), std::greater<>());
        const std::int64_t parent = live[live.size() - 1] + live[live.size() - 2];
        live.pop_back();
        live.back() = parent;
        cost += static_cast<std::uint64_t>(parent);
    }
    return cost;
}

// The symbols of the text with their codes in `codes`, by alphabet_position.
std::vector<std::pair<char, std::string>> text_codes(
    const symbol_counts& counts, const std::vector<std::optional<std::string>>& codes) {
    // Filled in alphabet order, whatever the order of the table's rows, so that check_table can
    // compare the table with the program's codes by a plain ==.
    std::vector<std::pair<char, std::string>> found;
    for (int position = 0; position < alphabet_size; ++position) {
        const auto index = static_cast<std::size_t>(position);
        if (counts.occurrence[position] > 0 && codes[index]) {
            found.emplace_back(alphabet_symbol(position), *codes[index]);
        }
    }
    return found;
}

std::uint64_t cost_of(const symbol_counts& counts,
                      const std::vector<std::pair<char, std::string>>& codes) {
    std::uint64_t bits = 0;
    for (const auto& [symbol, code] : codes) {
        // A symbol that occurs count times takes count x length bits; a code of no bits adds
        // nothing.
        bits += static_cast<std::uint64_t>(count_of(counts, symbol)) * code.size();
    }
    return bits;
}

// Where the table, a Huffman code, parts from this program's build, itself one: each merge
// whose two entries the table does not join, and each node whose sides the table swaps.
void find_parts(const code_tree& table, const build_record& record, const build_names& names,
                table_check& check) {
    std::map<std::string, int> node_of;  // a subtree of the table by its symbols
    for (std::size_t i = 0; i < table.size(); ++i) {
        // Keys are unique here: in a Huffman code for a text with symbols, each inner node joins
        // two subtrees that both hold some, so no two nodes hold the same set.
        node_of[table[i].symbols] = static_cast<int>(i);
    }
    std::map<std::string, std::string> symbols_of;  // a trace name to its symbols
    for (const trace_entry& leaf : record.leaves) {
        symbols_of[leaf.name] = std::string(1, leaf.symbol);
    }
    for (const traced_merge& merge : record.merges) {
        // References into a std::map stay valid when later lookups insert, so `zero` and `one` may
        // be held while the parent is entered below.
        const std::string& zero = symbols_of[merge.zero.name];
        const std::string& one = symbols_of[merge.one.name];
        std::string both = zero + one;
        std::sort(both.begin(), both.end());
        symbols_of[merge.parent.name] = both;
        const auto parent = node_of.find(both);
        if (parent != node_of.end()) {
            const code_node& node = table[at(parent->second)];
            // Present, as a set of two or more symbols belongs to an inner node, and in a Huffman
            // code such a node has both children.
            const std::string& zero_side = table[at(node.child[0])].symbols;
            // Only the zero side is compared, for it settles the other: if the build has B on 0
            // and C on 1 and the table's zero side is "C", the sides are swapped.
            if (zero_side == one) {
                check.swapped.push_back(merge.parent.name);
            }
            // The same two subtrees are joined, swapped or not. A node with the right symbols but
            // split otherwise falls through to the search below.
            if (zero_side == one || zero_side == zero) {
                continue;
            }
        }
        // The table joins one of the two with another subtree of the same count.
        for (const auto& [kept, other] :
             {std::pair{&merge.zero, &merge.one}, std::pair{&merge.one, &merge.zero}}) {
            const auto found = node_of.find(symbols_of[kept->name]);
            // Say the build joins A with B, C with D, then the two pairs, all counts equal, while
            // the table joins A with C and B with D. Merge 1 records A kept, with C and not B. At
            // merge 3 the table has neither "AB" nor "CD", so nothing is recorded: the earlier
            // merges have told it.
            if (found != node_of.end()) {
                // A side of a merge never holds all of the text's symbols, so it is not the root,
                // and in a Huffman code it has a sibling.
                const int there = sibling_of(table, found->second);
                check.reordered.push_back({merge.step, kept->name, other->name,
                                           subtree_name(table[at(there)].symbols, names)});
                break;
            }
        }
    }
}

// "A, B and C".
std::string listed(const std::vector<std::string>& names) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The last name is joined by "and", the ones before it by commas; a single name stands
        // alone and no names give an empty string.
        text += i == 0 ? "" : i + 1 == names.size() ? " and " : ", ";
        text += names[i];
    }
    return text;
}

std::string counted(const named_subtree& subtree) {
    return subtree.name + " (count " + std::to_string(subtree.count) + ")";
}

std::string plural(std::uint64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string failure_text(const sibling_failure& failure) {
    const std::string first = counted(failure.least.front());
    // Tells the two kinds of failure apart: all merges made but the result below the root, which
    // has no candidates or siblings to list, or a merge that the table does not make.
    if (failure.branches_above > 0) {
        return "no: with every merge made, " + first + " still lies " +
               plural(static_cast<std::uint64_t>(failure.branches_above), "branch", "branches") +
               " below the table's root with nothing of the text beside it, so every code below "
               "it could be " +
               plural(static_cast<std::uint64_t>(failure.branches_above), "bit", "bits") +
               " shorter";
    }
    std::vector<std::string> least;
    for (const named_subtree& subtree : failure.least) {
        least.push_back(subtree.name);
    }
    std::string text = "no: merge " + std::to_string(failure.merge) + " must join ";
    const std::string each = " (count " + std::to_string(failure.least.front().count) + ")";
    // Exactly two of the least count must be joined with each other; of three or more, any two
    // would do; a single one needs a partner from the next count.
    if (failure.least.size() == 2) {
        text += listed(least) + ", the least frequent" + each;
    } else if (failure.least.size() > 2) {
        text += "two of " + listed(least) + ", the least frequent" + each;
    } else {
        std::vector<std::string> next;
        for (const named_subtree& subtree : failure.candidates) {
            next.push_back(subtree.name);
        }
        text += first + ", the least frequent, with " +
                (next.size() > 1 ? "one of " + listed(next) : next.front()) + " (count " +
                std::to_string(failure.candidates.front().count) + ")";
    }
    std::vector<std::string> siblings;
    // Rebuilt in the order in which sibling_failure_of filled `siblings`, least before candidates,
    // so that index i means the same subtree in both.
    std::vector<named_subtree> all = failure.least;
    all.insert(all.end(), failure.candidates.begin(), failure.candidates.end());
    for (std::size_t i = 0; i < all.size(); ++i) {
        const std::optional<named_subtree>& sibling = failure.siblings[i];
        siblings.push_back(!sibling ? all[i].name + " has no sibling"
                           : sibling->count == 0
                               ? all[i].name + "'s sibling holds only symbols that the text lacks"
                               : all[i].name + "'s sibling is " + counted(*sibling));
    }
    return text + ", but in the table " + listed(siblings);
}

// The findings as lines, in the order of the check.
std::vector<std::string> lines_of(const table_check& check) {
    std::vector<std::string> lines;
    const std::string symbols =
        plural(static_cast<std::uint64_t>(check.distinct_symbols), "symbol", "symbols");
    std::string codes;
    if (check.distinct_symbols == 0) {
        codes = "Codes: the text holds no symbol to code";
    } else if (check.missing.empty()) {
        codes = "Codes: every symbol of the text has one (" + symbols + ")";
    } else {
        std::vector<std::string> missing;
        for (const char symbol : check.missing) {
            missing.push_back(symbol_name(symbol) + " (count " +
                              std::to_string(count_of(check.counts, symbol)) + ")");
        }
        codes = "Codes: " + std::to_string(check.missing.size()) + " of the text's " + symbols +
                (check.missing.size() == 1 ? " has" : " have") + " none: " + listed(missing);
    }
    if (!check.absent_coded.empty()) {
        codes += "; " + plural(check.absent_coded.size(), "code is", "codes are") +
                 " for symbols that the text lacks, held only to the prefix rule";
    }
    lines.push_back(codes);

    // The line has its own "no, ", so the opening words of prefix_clash_text are cut off by their
    // length; the literal here must stay the same as the one that function begins with.
    lines.push_back(check.clash ? "Prefix code: no, " +
                                      prefix_clash_text(check.entries, *check.clash)
                                          .substr(std::string("not a prefix code: ").size())
                                : std::string("Prefix code: yes"));

    const std::string sum = "the Kraft sum is " + check.kraft.text();
    // A clash does not settle the sum: codes 0 and 01 clash, yet take 1/2 + 1/4 = 3/4 of the room,
    // so the two cases are told apart.
    if (check.clash) {
        lines.push_back("Complete: " + sum +
                        (check.kraft.compared_to_one > 0
                             ? ", above 1: no prefix code has these lengths"
                             : ", so a prefix code of these lengths could be made"));
    } else if (check.kraft.compared_to_one == 0) {
        lines.push_back("Complete: yes, " + sum);
    } else {
        // Without a clash the sum is at most 1, so here it is below 1 and check.room has at least
        // one code to list.
        lines.push_back("Complete: no, " + sum +
                        "; codes that could still be added: " + listed(check.room));
    }

    const std::string huffman = "Huffman's " + std::to_string(check.huffman_bits);
    const std::string counted_symbols =
        plural(static_cast<std::uint64_t>(check.symbols_counted), "symbol", "symbols") + " counted";
    if (!check.bits) {
        lines.push_back("Cost: none, since symbols of the text have no code; " + huffman +
                        " bits for the " + counted_symbols);
    } else {
        std::string cost =
            "Cost: " + plural(*check.bits, "bit", "bits") + " for the " + counted_symbols + ", ";
        if (*check.bits == check.huffman_bits) {
            cost += "as many as " + huffman;
        } else if (*check.bits < check.huffman_bits) {  // only a code that is no prefix code
            cost += std::to_string(check.huffman_bits - *check.bits) + " fewer than " + huffman;
        } else {
            cost += std::to_string(*check.bits - check.huffman_bits) + " more than " + huffman;
            if (!check.absent_coded.empty() && !check.clash) {
                cost +=
                    ": the codes of the symbols that the text lacks take room that shorter "
                    "codes of the symbols it holds would fill";
            }
        }
        if (check.clash) {
            cost += ", but bits of a code that is no prefix code can be read more than one way";
        }
        lines.push_back(cost);
    }

    // The order of these tests matters: the sibling property is tried only when no code is missing
    // and none clash, so the last branch alone may read check.failure.
    if (!check.missing.empty()) {
        lines.emplace_back("Huffman code: no, a Huffman code has a code for every symbol");
    } else if (check.clash) {
        lines.emplace_back("Huffman code: no, a Huffman code is a prefix code");
    } else if (check.huffman && check.distinct_symbols == 0) {
        lines.emplace_back("Huffman code: yes, as every table is for a text of no symbol");
    } else if (check.huffman) {
        lines.emplace_back(
            "Huffman code: yes, for these counts: merge after merge, two of the least frequent "
            "subtrees are siblings in the table (the sibling property)");
    } else {
        lines.push_back("Huffman code: " + failure_text(*check.failure));
    }

    // A table with the verdict "same" has no differences to tell, and for the other verdicts a
    // comparison with the build would not be one of two Huffman codes.
    if (check.verdict == table_verdict::huffman) {
        std::string parts = "Apart from " + check.program + "'s build: ";
        if (!check.program_is_huffman) {
            parts += check.program +
                     "'s own codes are no Huffman code for these counts (they code " +
                     "the symbols that the text lacks too), so the two differ by more than the "
                     "order of equal counts and the sides of a node";
        } else {
            std::vector<std::string> pieces;
            for (const reordered_merge& merge : check.reordered) {
                pieces.push_back("at merge " + std::to_string(merge.merge) + " the table joins " +
                                 merge.kept + " with " + merge.there + ", not " + merge.here);
            }
            if (!check.swapped.empty()) {
                pieces.push_back("0 and 1 are swapped at " + listed(check.swapped));
            }
            for (std::size_t i = 0; i < pieces.size(); ++i) {
                parts += (i == 0 ? "" : "; ") + pieces[i];
            }
        }
        lines.push_back(parts);
    }
    // The bare verdict word is the last line, whatever findings come before it.
    lines.emplace_back(verdict_word(check.verdict));
    return lines;
}

}  // namespace

table_check check_table(const std::string& program, const symbol_counts& counts,
                        const std::vector<code_table_entry>& entries,
                        const symbol_codes& program_codes, const build_record& record) {
    table_check check;
    check.program = program;
    check.counts = counts;
    check.entries = entries;
    // An optional by alphabet position, so that a symbol with no code and one whose code has no
    // bits stay distinct.
    std::vector<std::optional<std::string>> table_codes(alphabet_size);
    for (const code_table_entry& entry : entries) {
        table_codes[static_cast<std::size_t>(alphabet_position(entry.symbol))] = entry.code;
        // One count for each entry, in the table's own order; table_check_json reads the two lists
        // by the same index.
        check.entry_counts.push_back(count_of(counts, entry.symbol));
    }
    std::vector<std::optional<std::string>> own_codes(alphabet_size);
    for (int position = 0; position < alphabet_size; ++position) {
        const auto index = static_cast<std::size_t>(position);
        const std::int64_t count = counts.occurrence[position];
        check.symbols_counted += count;
        check.distinct_symbols += count > 0 ? 1 : 0;
        // A null pointer is a symbol that the program does not code; building a string from it
        // would be undefined.
        if (program_codes.code[position] != nullptr) {
            own_codes[index] = program_codes.code[position];
        }
        if (count > 0 && !table_codes[index]) {
            check.missing.push_back(alphabet_symbol(position));
        }
        if (count == 0 && table_codes[index]) {
            check.absent_coded.push_back(alphabet_symbol(position));
        }
    }
    check.clash = first_prefix_clash(entries);
    check.kraft = kraft_sum_of(entries);
    // codes_to_add requires a prefix code, so with a clash the room is left empty.
    if (!check.clash) {
        check.room = codes_to_add(entries);
    }
    check.huffman_bits = huffman_cost(counts);
    const auto own = text_codes(counts, own_codes);
    check.program_bits = cost_of(counts, own);
    const auto table = text_codes(counts, table_codes);
    // Without this test a table that leaves out a symbol would look cheaper than it is, since
    // text_codes skips symbols that have no code.
    if (check.missing.empty()) {
        check.bits = cost_of(counts, table);
    }
    const build_names names = names_of(record);
    // The whole table, its codes of symbols that the text lacks too, so that a check can say
    // what stands beside a symbol of the text.
    std::vector<std::pair<char, std::string>> whole_table;
    whole_table.reserve(entries.size());
    for (const code_table_entry& entry : entries) {
        whole_table.emplace_back(entry.symbol, entry.code);
    }
    // tree_of needs a prefix code, as otherwise a code could end at a node with children; and a
    // missing symbol would simply not appear in the tree, so the merges could seem to succeed
    // without it.
    if (check.missing.empty() && !check.clash) {
        check.failure = sibling_failure_of(tree_of(whole_table, counts), names);
        check.huffman = !check.failure;
    }
    // Only the codes of the text's symbols are compared, so extra codes for absent symbols do not
    // keep a table from being the same.
    const bool same = check.missing.empty() && table == own;
    // The first that applies wins, and by the last two `bits` is known to be set. For optimal,
    // take counts A 3, B 3, C 2, D 2 with codes 00, 10, 01, 11: the cost is 20, as Huffman's is,
    // but C and D, the least frequent, are not siblings.
    check.verdict = !check.missing.empty()              ? table_verdict::missing
                    : check.clash                       ? table_verdict::not_prefix
                    : same                              ? table_verdict::same
                    : check.huffman                     ? table_verdict::huffman
                    : *check.bits == check.huffman_bits ? table_verdict::optimal
                                                        : table_verdict::longer;
    if (check.verdict == table_verdict::huffman) {
        std::vector<std::pair<char, std::string>> whole_own;
        for (int position = 0; position < alphabet_size; ++position) {
            if (const auto& code = own_codes[static_cast<std::size_t>(position)]) {
                whole_own.emplace_back(alphabet_symbol(position), *code);
            }
        }
        // The program's codes for symbols that the text lacks are put in the tree too, so they can
        // break the sibling property. find_parts is called only if it holds, since it relies on
        // both trees being Huffman codes.
        check.program_is_huffman = !sibling_failure_of(tree_of(whole_own, counts), names);
        if (check.program_is_huffman) {
            find_parts(tree_of(whole_table, counts), record, names, check);
        }
    }
    // Comes last because the lines draw on all of the findings above, the verdict among them.
    check.lines = lines_of(check);
    return check;
}

#ifdef HUFFMAN_JSON_VIEW
namespace {

using json = nlohmann::ordered_json;

std::vector<std::string> names_of_symbols(const std::vector<char>& symbols) {
    std::vector<std::string> names;
    names.reserve(symbols.size());
    for (const char symbol : symbols) {
        names.push_back(symbol_name(symbol));
    }
    return names;
}

json subtree_json(const named_subtree& subtree) {
    return {{"name", subtree.name}, {"count", subtree.count}};
}

// Takes an index and not an entry, because a clash names its two entries by their places in
// check.entries.
json entry_json(const table_check& check, std::size_t index) {
    const code_table_entry& entry = check.entries[index];
    json drawn = symbol_json(entry.symbol);
    drawn.update({{"code", entry.code}, {"place", entry.place}});
    return drawn;
}

}  // namespace

json table_check_json(const table_check& check, int status) {
    json codes = json::array();
    for (std::size_t i = 0; i < check.entries.size(); ++i) {
        json drawn = entry_json(check, i);
        drawn["count"] = check.entry_counts[i];
        codes.push_back(std::move(drawn));
    }
    json missing = json::array();
    for (const char symbol : check.missing) {
        json drawn = symbol_json(symbol);
        drawn["count"] = count_of(check.counts, symbol);
        missing.push_back(std::move(drawn));
    }
    // The key is there either way, null when nothing clashes, so a reader need not test for its
    // presence; "failure" and "parts" below follow the same rule.
    json prefix = {{"holds", !check.clash}, {"clash", nullptr}};
    if (check.clash) {
        prefix["clash"] = {{"earlier", entry_json(check, check.clash->earlier)},
                           {"later", entry_json(check, check.clash->later)}};
    }
    json huffman = {{"holds", check.huffman}, {"failure", nullptr}};
    if (check.failure) {
        const sibling_failure& f = *check.failure;
        json least = json::array();
        for (const named_subtree& s : f.least) {
            least.push_back(subtree_json(s));
        }
        json candidates = json::array();
        for (const named_subtree& s : f.candidates) {
            candidates.push_back(subtree_json(s));
        }
        json siblings = json::array();
        for (const std::optional<named_subtree>& s : f.siblings) {
            // Null keeps the place of a subtree without a sibling, so that the array still lines
            // up with "least" followed by "candidates".
            siblings.push_back(s ? subtree_json(*s) : json(nullptr));
        }
        huffman["failure"] = {{"merge", f.merge},
                              {"least", least},
                              {"candidates", candidates},
                              {"siblings", siblings},
                              {"branches_above", f.branches_above}};
    }
    json parts = nullptr;
    if (check.verdict == table_verdict::huffman) {
        json reordered = json::array();
        for (const reordered_merge& m : check.reordered) {
            reordered.push_back(
                {{"merge", m.merge}, {"kept", m.kept}, {"here", m.here}, {"there", m.there}});
        }
        parts = {{"program_is_huffman", check.program_is_huffman},
                 {"reordered", reordered},
                 {"swapped", check.swapped}};
    }
    json bits = nullptr;
    json difference = nullptr;
    if (check.bits) {
        // Both stay null when a symbol has no code. The difference is taken in signed numbers,
        // since a table with a clash can cost less than Huffman's: 8 against 11 gives -3.
        bits = *check.bits;
        difference =
            static_cast<std::int64_t>(*check.bits) - static_cast<std::int64_t>(check.huffman_bits);
    }
    // The keys appear in the order written here, as ordered_json keeps it; `status` is the
    // caller's and is passed on as it came.
    return {
        {"document", "check-table"},
        {"program", check.program},
        {"total", check.symbols_counted},
        {"codes", codes},
        {"missing", missing},
        {"absent_coded", names_of_symbols(check.absent_coded)},
        {"prefix", prefix},
        {"kraft_sum",
         {{"fraction", check.kraft.text()},
          {"numerator", check.kraft.numerator},
          {"denominator", check.kraft.denominator},
          {"value", check.kraft.value()},
          {"compared_to_one", check.kraft.compared_to_one},
          {"codes_to_add", check.room}}},
        {"cost",
         {{"bits", bits},
          {"huffman_bits", check.huffman_bits},
          {"difference", difference},
          {"program_bits", check.program_bits}}},
        {"huffman", huffman},
        {"parts", parts},
        {"lines", check.lines},
        {"verdict", verdict_word(check.verdict)},
        {"status", status},
    };
}
#endif

}  // namespace huffman
