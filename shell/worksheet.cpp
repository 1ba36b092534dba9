// SPDX-License-Identifier: MIT
// worksheet.cpp -- reading the text, choosing the passage, and printing the sheet or its key.
#include "worksheet.h"

#include <cerrno>
#include <cstdlib>
#include <span>
#include <string>

#include "block_stream.h"
#include "build_trace.h"
#include "exercise_sheet.h"
#include "run_context.h"
#include "run_input.h"
#include "views_run.h"

#ifdef HUFFMAN_JSON_VIEW
#include <nlohmann/json.hpp>
#endif

namespace huffman {

// Reads the input twice: a counting pass first, then a pass from the start that folds the text,
// out of which the seed picks a passage. That passage alone is counted again and coded, so the
// sheet's rows, codes and merge record describe the passage and not the whole input. A failure on
// the way returns before any sheet is printed. Both the sheet and its key come from the same
// worksheet value.
int run_worksheet(const run_settings& settings, const coder_description& program, text_coder code,
                  std::FILE* console) {
    // Standard output carries the sheet only, so a failure is told on standard error alone.
    const run_context run{console, failure_report(program.name, console, true),
                          progress_display::never, false, settings.threads};
    run_input input;
    if (!count_input(settings.files, run, input)) {
        return EXIT_FAILURE;
    }
    std::FILE* const text = input.rewound();
    sheet_folder folded;
    // Cleared so that the reason told below cannot be one left behind by an earlier call.
    errno = 0;
    if (text == nullptr ||
        !for_each_block(text, [&](std::span<const unsigned char> block) { folded.take(block); })) {
        run.report.told(input.name(), reason_of(errno));
        return EXIT_FAILURE;
    }
    const std::string passage = choose_passage(folded.text(), *settings.worksheet,
                                               settings.length.value_or(default_passage_length));
    if (passage.empty()) {
        run.report.told(input.name(), "holds no letter to take a passage from");
        return EXIT_FAILURE;
    }
    // A fresh counter: input.counts cover the whole text and would give the passage the wrong
    // codes.
    symbol_counter counter;
    count_block(counter,
                std::span(reinterpret_cast<const unsigned char*>(passage.data()), passage.size()));
    const symbol_counts counts = counts_of(counter);
    // Built from the same counts that the coder gets, and handed to it as the observer; its record
    // is read after the coding has returned.
    build_recorder recorder(counts);
    const coded_text coded = code(
        counts, [](coding_stage) {}, &recorder);
    const worksheet sheet = make_worksheet(
        program.name, *settings.worksheet, settings.length.value_or(default_passage_length),
        passage, coded.rows, coded.codes.view(), recorder.record());
#ifdef HUFFMAN_JSON_VIEW
    if (settings.json) {
        print_json(console, worksheet_json(sheet, settings.answers));
        return EXIT_SUCCESS;
    }
#endif
    const int width = view_width(settings, console);
    if (settings.answers) {
        print_answers(console, sheet, width);
    } else {
        print_worksheet(console, sheet, width);
    }
    return EXIT_SUCCESS;
}

}  // namespace huffman
