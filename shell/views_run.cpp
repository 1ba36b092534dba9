// SPDX-License-Identifier: MIT
// views_run.cpp -- counting, coding and printing the views asked for.
#include "views_run.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "build_trace.h"
#include "code_summary.h"
#include "letter_tree_view.h"
#include "run_context.h"
#include "run_input.h"
#include "tree_view.h"
#include "view_json.h"

#ifdef HUFFMAN_JSON_VIEW
#include <nlohmann/json.hpp>
#endif

namespace huffman {

namespace {

// The width of the views: the one asked for, else the terminal's when `console` is one, else
// default_view_width.
int view_width(const run_settings& settings, std::FILE* console) {
    if (settings.width) {
        return *settings.width;
    }
    winsize size{};
    if (isatty(fileno(console)) == 1 && ioctl(fileno(console), TIOCGWINSZ, &size) == 0 &&
        size.ws_col > 0) {
        return size.ws_col;
    }
    return default_view_width;
}

// The encoding of the input as the counts give it, without encoding it: the codes of the
// counted symbols, and the space's for every character that counting skipped (code_table.h).
// The counts are of the text as it stood when counted, which the counting pass checked.
encode_result encoding_of(const run_input& input, const coded_text& coded) {
    return {coding_status::done, 8 * input.size,
            encoded_length(input.counts, input.size, coded.codes)};
}

#ifdef HUFFMAN_JSON_VIEW
// The JSON document of the views that `settings` ask for; of the table and all views when
// --json is the only view asked for.
nlohmann::ordered_json views_document(const run_settings& settings,
                                      const coder_description& program, const coded_text& coded,
                                      const build_record& record,
                                      const std::optional<code_accounting>& accounting) {
    const bool all = !settings.names_a_view();
    nlohmann::ordered_json document = {
        {"program", program.name}, {"total", record.total}, {"table", table_json(coded.rows)}};
    if (all || settings.trace) {
        document["trace"] = trace_json(record);
    }
    if (all || settings.tree) {
        document["tree"] = tree_json(coded.tree.get(), record);
    }
    if (coded.letters && (all || settings.letters)) {
        const symbol_counts& counts = coded.counts;
        document["letters"] = {
            {"first_seen", std::string(counts.first_seen, counts.first_seen + counts.num_seen)},
            {"tree", letters_json(*coded.letters)}};
    }
    if (accounting) {
        document["summary"] = summary_json(figures_of(coded.counts, coded.codes.view()),
                                           *accounting, merges_decided_by_doubles(record));
    }
    return document;
}
#endif

}  // namespace

int run_views(const run_settings& settings, const coder_description& program, text_coder code,
              std::FILE* console) {
    const run_context run{console, failure_report(program.name, console, false),
                          progress_display::never, false, settings.threads};
    run_input input;
    if (!count_input(settings.files, run, input)) {
        return EXIT_FAILURE;
    }
    build_recorder recorder(input.counts);
    const coded_text coded = code(
        input.counts, [](coding_stage) {}, &recorder);
    const build_record& record = recorder.record();
    std::optional<code_accounting> accounting;
    if (settings.summary || !settings.names_a_view()) {
        accounting = accounting_of(coded.counts, coded.codes.view(), encoding_of(input, coded));
    }
#ifdef HUFFMAN_JSON_VIEW
    if (settings.json) {
        print_json(console, views_document(settings, program, coded, record, accounting));
        return EXIT_SUCCESS;
    }
#endif
    const int width = view_width(settings, console);
    bool shown = false;
    const auto begin_view = [&] {
        if (shown) {
            std::fputc('\n', console);
        }
        shown = true;
    };
    if (settings.trace) {
        begin_view();
        print_trace(console, record, width);
    }
    if (settings.tree) {
        begin_view();
        print_tree(console, *settings.tree, coded.tree.get(), record, width);
    }
    if (settings.letters && coded.letters) {
        begin_view();
        print_letter_view(console, *settings.letters, *coded.letters, width);
    }
    if (settings.summary) {
        begin_view();
        print_summary(console, figures_of(coded.counts, coded.codes.view()), *accounting,
                      merges_decided_by_doubles(record));
    }
    return EXIT_SUCCESS;
}

}  // namespace huffman
