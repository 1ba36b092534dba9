// SPDX-License-Identifier: MIT
// views_render_test.cpp -- every dot view of both programs rendered by Graphviz's dot, which
// must take it without a word on standard error and draw each node and edge of the tree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_runner.h"
#include "reference_coder.h"
#include "test_files.h"
#include "test_texts.h"

namespace {

const std::string treecoder = TREECODER_PATH;
const std::string tablecoder = TABLECODER_PATH;

std::size_t occurrences(const std::string& text, const std::string& word) {
    std::size_t found = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        ++found;
    }
    return found;
}

struct rendering {
    std::string program;
    std::string option;
    // The nodes of the tree drawn, from the number of its symbols: tablecoder's Huffman tree
    // has a leaf for each of the 27 rows, treecoder's for each symbol counted.
    std::size_t (*nodes)(std::size_t distinct);
};

using views_render = in_scratch_dir;

TEST_F(views_render, dot_draws_every_node_and_edge_without_a_warning) {
    const rendering renderings[] = {
        {treecoder, "--tree=dot", [](std::size_t n) { return n == 0 ? 0 : 2 * n - 1; }},
        {tablecoder, "--tree=dot", [](std::size_t) -> std::size_t { return 2 * 27 - 1; }},
        {treecoder, "--letters=dot", [](std::size_t n) { return n; }},
    };
    for (const view_text& t : view_texts()) {
        write_file(dir() / "input.txt", t.text);
        const std::size_t distinct =
            static_cast<std::size_t>(huffman::count_one_by_one(t.text).num_seen);
        for (const rendering& r : renderings) {
            const command_run graph = run_command({r.program, r.option, "input.txt"}, dir());
            ASSERT_EQ(graph.status, 0) << t.name;
            write_file(dir() / "view.dot", graph.out);
            const command_run svg = run_command({DOT_PATH, "-Tsvg", "view.dot"}, dir());
            const std::string what = std::string(t.name) + " " + r.program + " " + r.option;
            EXPECT_EQ(svg.status, 0) << what;
            EXPECT_EQ(svg.err, "") << what;
            const std::size_t nodes = r.nodes(distinct);
            EXPECT_EQ(occurrences(svg.out, "class=\"node\""), nodes) << what;
            EXPECT_EQ(occurrences(svg.out, "class=\"edge\""), nodes == 0 ? 0 : nodes - 1) << what;
        }
    }
}

}  // namespace
