// SPDX-License-Identifier: MIT
// views_run.cpp -- counting, coding and printing the views asked for.
#include "views_run.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>

#include "build_trace.h"
#include "code_summary.h"
#include "letter_tree_view.h"
#include "parallel_coder.h"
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

// Encodes the input once more into nothing, to measure it for the accounting. Reports and gives
// nothing when the input could not be read again, or changed.
std::optional<encode_result> measured_encoding(const run_input& input, const coded_text& coded,
                                               const run_context& run) {
    std::FILE* const file = input.rewound();
    if (file == nullptr || !input.unchanged(file)) {
        run.report.file_failed(input.name(),
                               file == nullptr ? reason_of(errno) : changed_input_reason);
        return std::nullopt;
    }
    counting_sink sink;
    errno = 0;
    encode_result measured = encode_file(coded.codes.view(), input.ranges, file, sink);
    measured.coded_bits = sink.taken();
    if (measured.status != coding_status::done) {
        run.report.file_failed(input.name(), reason_of(errno));
        return std::nullopt;
    }
    // The figures of a text that changed since it was counted would belong to no text.
    if (!input.unchanged(file)) {
        run.report.file_failed(input.name(), changed_input_reason);
        return std::nullopt;
    }
    return measured;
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
        const std::optional<encode_result> measured = measured_encoding(input, coded, run);
        if (!measured) {
            return EXIT_FAILURE;
        }
        accounting = accounting_of(coded.counts, coded.codes.view(), *measured);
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
