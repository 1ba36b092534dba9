// SPDX-License-Identifier: MIT
// check_table.cpp -- reading the table and the text, checking, and printing the findings.
#include "check_table.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "build_trace.h"
#include "run_context.h"
#include "run_input.h"
#include "table_check_text.h"
#include "table_file.h"
#include "views_run.h"

#ifdef HUFFMAN_JSON_VIEW
#include <nlohmann/json.hpp>
#endif

namespace huffman {

int run_check_table(const run_settings& settings, const coder_description& program, text_coder code,
                    std::FILE* console) {
    const std::string& table_name = *settings.check_table;
    const std::optional<std::string> table_text = read_table_file(program.name, table_name);
    if (!table_text) {
        return EXIT_FAILURE;
    }
    // A code that begins another is a finding of the check, not a table it cannot read.
    const code_table_reading table = read_code_rows(*table_text);
    if (table.problem) {
        report_reading_problem(program.name, table_name, *table.problem);
        return EXIT_FAILURE;
    }
    // Standard output carries the findings only, so a failure is told on standard error alone.
    const run_context run{console, failure_report(program.name, console, true),
                          progress_display::never, false, settings.threads};
    run_input input;
    if (!count_input(settings.files, run, input)) {
        return EXIT_FAILURE;
    }
    build_recorder recorder(input.counts);
    const coded_text coded = code(
        input.counts, [](coding_stage) {}, &recorder);
    const table_check check = check_table(program.name, input.counts, table.entries,
                                          coded.codes.view(), recorder.record());
    const int status = verdict_passes(check.verdict) ? EXIT_SUCCESS : not_a_huffman_code;
#ifdef HUFFMAN_JSON_VIEW
    if (settings.json) {
        print_json(console, table_check_json(check, status));
        return status;
    }
#endif
    if (settings.quiet) {
        // The verdict alone, one word a line, for a grader that checks a class's tables in a loop.
        std::fprintf(console, "%s\n", verdict_word(check.verdict));
        return status;
    }
    print_table_check(console, check, view_width(settings, console));
    return status;
}

}  // namespace huffman
