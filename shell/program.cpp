// SPDX-License-Identifier: MIT
// program.cpp -- the steps of a run, in order.
#include "program.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>

#include "command_line.h"
#include "decode_with.h"
#include "dialogue.h"
#include "encoded_text.h"
#include "failure_report.h"
#include "interrupt_cleanup.h"
#include "run_context.h"
#include "run_input.h"
#include "standard_streams.h"
#include "statistics_table.h"
#include "views_run.h"

namespace huffman {

namespace {

// Step 8: flushes `console` and tells on standard error when it failed to take the output.
// Returns `status`, or 1 after such a failure.
int end_of_output(const char* program_name, std::FILE* console, stream_failure console_failure,
                  int status) {
    if (!console_failure) {
        console_failure = flush_output(console);
    }
    if (console_failure) {
        report_stream_failure(program_name, console_failure);
        return EXIT_FAILURE;
    }
    return status;
}

// Steps 4 to 7: the dialogue, reading the answers that the settings do not give from
// `answers`. False when the input or the encoded file could not be read or written (told
// already), or a question could not be shown (`console_failure` then tells why).
bool dialogue_steps(const run_settings& settings, const coder_description& program, text_coder code,
                    std::FILE* answers, std::FILE* console, stream_failure& console_failure) {
    // A filter (-c) writes the encoded text alone on standard output: no line of the dialogue.
    const bool filter = settings.files.encoded_is_stdout;
    const bool quiet = settings.quiet || filter;
    const auto progress = [&](const char* line) {
        if (!quiet) {
            std::fputs(line, console);
        }
    };
    run_context run{console, failure_report(program.name, console, quiet),
                    settings.quiet ? progress_display::never : settings.progress, false,
                    settings.threads};

    // 4. Count the input.
    if (program.initial_line != nullptr) {
        progress(program.initial_line);
    }
    progress(counting_line);
    run_input input;
    if (!count_input(settings.files, run, input)) {
        return false;
    }

    // 5. Code it in the program's store.
    const coded_text coded = code(
        input.counts, [&](coding_stage stage) { progress(stage_line(stage)); }, nullptr);
    if (filter) {
        return write_encoded(input, coded, false, run);
    }

    // 6. Ask the menu.
    if ((console_failure = ask_menu(settings, console))) {
        return false;
    }
    const std::optional<std::int32_t> answer = menu_answer(settings, answers);

    // 7. Carry out the answer.
    if (answer == 1) {
        if (!program.store_prints_header) {
            print_table_header(console);
        }
        std::fwrite(coded.table.data(), 1, coded.table.size(), console);
        return write_encoded(input, coded, true, run);
    }
    if (answer == 2) {
        run.prompt_left_open = prompt_stays_open(settings, answers);
        unique_file contents;
        if (!write_encoded(input, coded, program.rate_with_echo, run, &contents) ||
            !show_encoded(shown_as::encoded, input, coded, contents.get(), run, console_failure)) {
            return false;
        }
        if ((console_failure = ask_decoding(settings, console))) {
            return false;
        }
        return !decoding_answer(settings, answers) ||
               show_encoded(shown_as::decoded, input, coded, contents.get(), run, console_failure);
    }
    return true;  // any other answer, or none: no option runs
}

int run_steps(int argc, char* argv[], const coder_description& program, text_coder code) {
    // 1. The command line.
    command_line line = parse_command_line(argc, argv, program);
    if (line.action == command_action::usage_error) {
        std::fprintf(stderr, "%s: %s (see '%s --help')\n", program.name, line.error.c_str(),
                     program.name);
        return usage_failure;
    }

    // 2. The standard descriptors, before any file is opened, so that none can take one's
    // number.
    const standard_streams streams = open_standard_streams();
    if (streams.failure) {
        report_stream_failure(program.name, streams.failure);
        return EXIT_FAILURE;
    }
    run_settings& settings = line.settings;
    settings.files.input_was_closed = streams.input_was_closed;

    // 3. What was asked for instead of the dialogue.
    switch (line.action) {
        case command_action::help:
            print_usage(stdout, program);
            return end_of_output(program.name, stdout, {}, EXIT_SUCCESS);
        case command_action::version:
            print_version(stdout, program);
            return end_of_output(program.name, stdout, {}, EXIT_SUCCESS);
        case command_action::usage_error:
        case command_action::run:
            break;
    }
    if (settings.decode_with) {
        return end_of_output(program.name, stdout, {},
                             run_decode_with(program.name, settings, stdout));
    }
    if (settings.wants_views()) {
        return end_of_output(program.name, stdout, {}, run_views(settings, program, code, stdout));
    }

    // 4 to 8. The dialogue, once no ending by a signal can leave half of a file.
    install_interrupt_cleanup();
    return run_dialogue(settings, program, code, stdin, stdout);
}

}  // namespace

int run_dialogue(const run_settings& settings, const coder_description& program, text_coder code,
                 std::FILE* answers, std::FILE* console) {
    stream_failure console_failure{};
    const bool done = dialogue_steps(settings, program, code, answers, console, console_failure);
    return end_of_output(program.name, console, console_failure,
                         done ? EXIT_SUCCESS : EXIT_FAILURE);
}

int run_program(int argc, char* argv[], const coder_description& program, text_coder code) {
    try {
        return run_steps(argc, argv, program, code);
    } catch (const std::exception& failure) {
        return report_system_failure(program.name, failure);
    }
}

}  // namespace huffman
