// SPDX-License-Identifier: MIT
// views_run.cpp -- counting, coding and printing the views asked for.
#include "views_run.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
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

int view_width(const run_settings& settings, std::FILE* console) {
    if (settings.width) {
        return *settings.width;
    }
    winsize size{};
    if (isatty(fileno(console)) == 1 && ioctl(fileno(console), TIOCGWINSZ, &size) == 0 &&
        size.ws_col > 0) {
        return std::max(static_cast<int>(size.ws_col), least_view_width);
    }
    return default_view_width;
}

namespace {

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
                                      const coder_description& program, const run_input& input,
                                      const coded_text& coded, const build_record& record,
                                      const std::optional<code_summary>& summary) {
    const bool all = !settings.names_a_view();
    // The rate that the table prints beside it, from the counts: no second pass is needed.
    const encode_result coded_length = encoding_of(input, coded);
    nlohmann::ordered_json document = {{"document", "views"},
                                       {"program", program.name},
                                       {"total", record.total},
                                       {"table", table_json(coded.rows)},
                                       {"compression_rate", compression_rate(coded_length)}};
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
    if (summary) {
        document["summary"] = summary_json(*summary);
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
    std::optional<code_summary> summary;
    if (settings.summary || !settings.names_a_view()) {
        summary = summary_of(coded.counts, coded.codes.view(), encoding_of(input, coded), record);
    }
#ifdef HUFFMAN_JSON_VIEW
    if (settings.json) {
        print_json(console, views_document(settings, program, input, coded, record, summary));
        return EXIT_SUCCESS;
    }
#endif
    const int width = view_width(settings, console);
    const glyphs& drawn_with = settings.ascii ? ascii_glyphs : utf8_glyphs;
    bool shown = false;
    const auto begin_view = [&] {
        if (shown) {
            std::fputc('\n', console);
        }
        shown = true;
    };
    if (settings.trace) {
        begin_view();
        print_trace(console, record, width, *settings.trace);
    }
    if (settings.tree) {
        begin_view();
        print_tree(console, *settings.tree, coded.tree.get(), record, width, drawn_with);
    }
    if (settings.letters && coded.letters) {
        begin_view();
        print_letter_view(console, *settings.letters, *coded.letters, width, drawn_with);
    }
    if (settings.summary) {
        begin_view();
        print_summary(console, *summary, width, *settings.summary, drawn_with);
    }
    return EXIT_SUCCESS;
}

}  // namespace huffman
