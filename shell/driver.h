// SPDX-License-Identifier: MIT
// driver.h -- the run of a coder program: the command line, progress lines, the menu, the
// options, the files and the exit status.
//
// A run goes: read the command line; count the input; hand the counts to the store and code
// the letters (statistics_store.h); ask the menu; print the table, or write, echo and decode the
// encoded file; end with the status. Both programs run this same straight line with the same
// dialogue over their own statistics store; coder_description.h holds where they differ. The
// shell, and within it the driver, is the one place that knows the file names, opens the
// files, prints the failure messages and picks the exit status; the coding library only
// computes on what it is handed.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "answers.h"
#include "block_stream.h"
#include "build_trace.h"
#include "code_summary.h"
#include "coder_description.h"
#include "command_line.h"
#include "huffman_codes.h"
#include "huffman_tree.h"
#include "input_text.h"
#include "interrupt_cleanup.h"
#include "parallel_coder.h"
#include "standard_streams.h"
#include "statistics_store.h"
#include "tree_view.h"
#include "view_json.h"

#ifdef HUFFMAN_JSON_VIEW
#include <nlohmann/json.hpp>
#endif

namespace huffman {

namespace driver_detail {

// What tells that a file changed: its size and the times of its last changes, as fstat gives
// them.
struct file_state {
    std::int64_t size = 0;
    std::int64_t modified_ns = 0;
    std::int64_t changed_ns = 0;
    bool operator==(const file_state&) const = default;
};

// The input of a run. A file that can be read twice is opened once and read from its start by
// each pass, through the same descriptor, so that no other file can take its name between the
// passes; standard input, a pipe or a FIFO is copied once into an unnamed temporary file that
// both passes read. The counting pass leaves what the encoding pass needs to run on `threads`
// threads, and what it needs to tell that the input changed between the passes.
struct run_input {
    const run_files* files = nullptr;
    const char* program_name = "";
    bool quiet = false;  // failures on standard error only: standard output carries results
    unique_file spool;
    // The input opened for the run (standard input is not held here). For a stream copied
    // into the spool it is kept open, so that the encoded file is compared with the user's
    // input itself, and a FIFO named as both stays open for reading and cannot block the
    // encoded file's open.
    unique_file source;
    int threads = 1;
    counted_ranges ranges{};
    progress_display progress = progress_display::never;  // never when the run is quiet
    // What the first pass counted, and the bytes it read.
    symbol_counts counts{};
    std::uint64_t size = 0;
    // The input file as fstat saw it when it was counted; none for a spool, which is the run's.
    std::optional<file_state> watched;
    // The console's last line is a prompt left unfinished, its answer given elsewhere: no
    // display may be drawn over it on a terminal that standard output shares.
    bool prompt_left_open = false;
};

// The file steps of a run. Each does its work, and prints the failure message when something
// could not be read or written; false then. The encoded text of this run, for the echo and the
// decoding, is `contents` when the encoded file is a regular file (this run's own descriptor,
// never the name again), or, when it is a stream that cannot be read back, encoded again from
// the input (which must still be what was counted).
[[nodiscard]] bool count_input(run_input& input, symbol_counts& counts, std::FILE* console);
[[nodiscard]] bool write_encoded(run_input& input, const symbol_codes& codes, bool show_rate,
                                 std::FILE* console, unique_file* contents = nullptr);
// The echo and the decoding also stop when the console fails to take their text, with the
// reason in `console_failure`: the first failed write's errno, before later writes lose it.
[[nodiscard]] bool echo_encoded(run_input& input, const symbol_codes& codes, std::FILE* contents,
                                std::FILE* console, stream_failure& console_failure);
[[nodiscard]] bool decode_encoded(run_input& input, const symbol_codes& codes,
                                  const huffman_node* huffman_root, std::FILE* contents,
                                  std::FILE* console, stream_failure& console_failure);

// The input of a run as `settings` give it, before anything is opened.
run_input input_of(const run_settings& settings, const char* program_name);

// Standard input copied into an unnamed temporary file, rewound, for a reader that needs two
// passes; nullptr after a line on standard error when it is closed or cannot be stored.
unique_file spooled_standard_input(const run_settings& settings, const char* program_name);

void print_header(std::FILE* console);
// Whether the menu's prompt stays unfinished on the console once answered: the answer came
// with the command or from a stream that is not a terminal, so no line end was echoed after it.
bool prompt_stays_open(const run_settings& settings, std::FILE* answers);
// The progress line of a stage of code_letters.
const char* stage_line(coding_stage stage);
// The prompts are left out when the run is quiet. The console is flushed all the same, since
// what it holds must be seen before the program waits for the answer; what went wrong with it
// is returned.
[[nodiscard]] stream_failure ask_menu(const run_settings& settings, std::FILE* console);
[[nodiscard]] stream_failure ask_decoding(const run_settings& settings, std::FILE* console);

// Carries out the menu answer. Returns false when an option failed to read or write a file, or
// when a question could not be shown (`console_failure` then tells why).
template <const coder_description& program, statistics_store Store>
bool run_option(const run_settings& settings, run_input& input, const Store& store,
                const huffman_node* huffman_root, std::FILE* answers, std::FILE* console,
                stream_failure& console_failure) {
    if ((console_failure = ask_menu(settings, console))) {
        return false;
    }
    const std::optional<std::int32_t> int_option =
        settings.answer ? settings.answer : read_menu_option(answers);
    if (int_option == 1) {
        if (!program.store_prints_header) {
            print_header(console);
        }
        print_letters(store, console);
        return write_encoded(input, letter_codes(store), true, console);
    }
    if (int_option == 2) {
        input.prompt_left_open = prompt_stays_open(settings, answers);
        const symbol_codes codes = letter_codes(store);
        unique_file contents;
        if (!write_encoded(input, codes, program.rate_with_echo, console, &contents) ||
            !echo_encoded(input, codes, contents.get(), console, console_failure)) {
            return false;
        }
        if ((console_failure = ask_decoding(settings, console))) {
            return false;
        }
        const bool decode = settings.decode ? *settings.decode : read_decoding_answer(answers);
        return !decode ||
               decode_encoded(input, codes, huffman_root, contents.get(), console, console_failure);
    }
    return true;  // any other answer, or none: no option runs
}

// The stages from the first progress line to the end of the option. Returns false when the
// input or the encoded file could not be read or written, or a question could not be shown.
template <statistics_store Store, const coder_description& program>
bool run_stages(const run_settings& settings, std::FILE* answers, std::FILE* console,
                stream_failure& console_failure) {
    const auto progress = [&](const char* line) {
        if (!settings.quiet && !settings.files.encoded_is_stdout) {
            std::fputs(line, console);
        }
    };
    Store store{};
    if (program.initial_line != nullptr) {
        progress(program.initial_line);
    }
    init_letters(store);
    progress("Calculating occurences...\n");
    driver_detail::run_input input = driver_detail::input_of(settings, program.name);
    input.quiet = settings.quiet || settings.files.encoded_is_stdout;
    input.progress = settings.quiet ? progress_display::never : settings.progress;
    symbol_counts counts;
    if (!driver_detail::count_input(input, counts, console)) {
        return false;
    }
    const huffman_tree huffman_root =
        code_letters(store, counts, [&](coding_stage stage) { progress(stage_line(stage)); });
    if (settings.files.encoded_is_stdout) {
        // A filter: the encoded text alone on standard output, nothing asked.
        return driver_detail::write_encoded(input, letter_codes(std::as_const(store)), false,
                                            console);
    }
    return driver_detail::run_option<program>(settings, input, std::as_const(store),
                                              huffman_root.get(), answers, console,
                                              console_failure);
}

// Ends a run whose output went to `console`: flushes it, and tells on standard error when it
// failed to take the output. Returns `status`, or 1 after such a failure.
int end_of_output(const char* program_name, std::FILE* console, stream_failure console_failure,
                  int status);

}  // namespace driver_detail

// Runs a program as `settings` say from its first progress line to the end of its option,
// reading the answers that the settings do not give from `answers` and printing everything on
// `console`. Returns the exit status: 0, or 1 when the input or the encoded file could not be
// read or written, or `console` failed to take the dialogue, which a line on standard error
// then tells. Whatever the ending, the store and the tree release what they hold.
template <statistics_store Store, const coder_description& program>
int run_coder(const run_settings& settings, std::FILE* answers, std::FILE* console) {
    stream_failure console_failure{};
    const bool done =
        driver_detail::run_stages<Store, program>(settings, answers, console, console_failure);
    return driver_detail::end_of_output(program.name, console, console_failure,
                                        done ? EXIT_SUCCESS : EXIT_FAILURE);
}

namespace driver_detail {

// The width of the views: the one asked for, else the terminal's when `console` is one, else
// default_view_width.
int view_width(const run_settings& settings, std::FILE* console);

// Encodes the input once more into nothing, to measure it for the accounting. Prints the
// failure message and returns false when the input could not be read again.
[[nodiscard]] bool measure_encoding(run_input& input, const symbol_codes& codes,
                                    encode_result& measured, std::FILE* console);

#ifdef HUFFMAN_JSON_VIEW
// The JSON document of the views that `settings` ask for; of the table and all views when
// --json is the only view asked for.
template <statistics_store Store, const coder_description& program>
nlohmann::ordered_json views_document(const run_settings& settings, const Store& store,
                                      const symbol_counts& counts, const build_record& record,
                                      const huffman_node* huffman_root,
                                      const std::optional<code_accounting>& accounting) {
    const bool all = !settings.names_a_view();
    nlohmann::ordered_json document = {{"program", program.name},
                                       {"total", record.total},
                                       {"table", table_json(letter_rows(store))}};
    if (all || settings.trace) {
        document["trace"] = trace_json(record);
    }
    if (all || settings.tree) {
        document["tree"] = tree_json(huffman_root, record);
    }
    if constexpr (letter_view_store<Store>) {
        if (all || settings.letters) {
            document["letters"] = {
                {"first_seen", std::string(counts.first_seen, counts.first_seen + counts.num_seen)},
                {"tree", letters_json(store)}};
        }
    }
    if (accounting) {
        document["summary"] = summary_json(figures_of(counts, letter_codes(store)), *accounting,
                                           merges_decided_by_doubles(record));
    }
    return document;
}
#endif

}  // namespace driver_detail

// Prints the learner's views that `settings` ask for, instead of the dialogue. Counts, ranks,
// builds the tree and assigns the codes as run_coder does, then prints on `console` the trace,
// the tree, the letters and the summary, those asked for in that order with an empty line
// between two, or all of them as one JSON document. The summary's accounting encodes the input
// a second time, into nothing. Prints no progress line, asks nothing, writes no file. Returns
// the exit status: 0, or 1 when the input could not be read ("Failed to NAME").
template <statistics_store Store, const coder_description& program>
int run_views(const run_settings& settings, std::FILE* console) {
    Store store{};
    init_letters(store);
    driver_detail::run_input input = driver_detail::input_of(settings, program.name);
    symbol_counts counts;
    if (!driver_detail::count_input(input, counts, console)) {
        return EXIT_FAILURE;
    }
    build_recorder recorder(counts);
    const huffman_tree huffman_root = code_letters(store, counts, &recorder);
    const build_record& record = recorder.record();
    std::optional<code_accounting> accounting;
    if (settings.summary || !settings.names_a_view()) {
        const symbol_codes codes = letter_codes(std::as_const(store));
        encode_result measured;
        if (!driver_detail::measure_encoding(input, codes, measured, console)) {
            return EXIT_FAILURE;
        }
        accounting = accounting_of(counts, codes, measured);
    }
#ifdef HUFFMAN_JSON_VIEW
    if (settings.json) {
        print_json(console, driver_detail::views_document<Store, program>(
                                settings, std::as_const(store), counts, record, huffman_root.get(),
                                accounting));
        return EXIT_SUCCESS;
    }
#endif
    const int width = driver_detail::view_width(settings, console);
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
        print_tree(console, *settings.tree, huffman_root.get(), record, width);
    }
    if constexpr (letter_view_store<Store>) {
        if (settings.letters) {
            begin_view();
            print_letter_view(std::as_const(store), *settings.letters, console, width);
        }
    }
    if (settings.summary) {
        begin_view();
        print_summary(console, figures_of(counts, letter_codes(std::as_const(store))), *accounting,
                      merges_decided_by_doubles(record));
    }
    return EXIT_SUCCESS;
}

// Decodes with a code table instead of running (--decode-with): reads the table named by
// settings.decode_with (the statistics table that `PROG -qa1` prints, or the JSON document of
// --json) and the bits of settings.files.input (standard input for '-'), and prints the
// decoded text and a line end. A table or bits that cannot be read or make no sense get one
// line on standard error, naming the file and the place, and nothing on `console`. Returns the
// exit status: 0, or 1 after such a failure.
int run_decode_with(const char* program_name, const run_settings& settings, std::FILE* console);

// The exit status of a usage error.
inline constexpr int usage_failure = 2;

namespace driver_detail {

// The memory a run could not have, or another failure of the system that ends it, told as every
// failure is: one line on standard error, status 1. Whatever the run held is released on the way
// out, a new encoded file that had no name yet with it.
int failed_by_system(const char* program_name, const std::exception& failure);

template <statistics_store Store, const coder_description& program>
int run_program_steps(int argc, char* argv[]) {
    // The parser offers --letters exactly when the store can draw them.
    static_assert(program.letter_view == letter_view_store<Store>);
    command_line line = parse_command_line(argc, argv, program);
    if (line.action != command_action::usage_error) {
        // Before any file is opened, so that none can take a standard descriptor's number.
        const standard_streams streams = open_standard_streams();
        if (streams.failure) {
            print_stream_failure(program.name, streams.failure);
            return EXIT_FAILURE;
        }
        line.settings.files.input_was_closed = streams.input_was_closed;
    }
    switch (line.action) {
        case command_action::help:
            print_usage(stdout, program);
            return driver_detail::end_of_output(program.name, stdout, {}, EXIT_SUCCESS);
        case command_action::version:
            print_version(stdout, program);
            return driver_detail::end_of_output(program.name, stdout, {}, EXIT_SUCCESS);
        case command_action::usage_error:
            std::fprintf(stderr, "%s: %s (see '%s --help')\n", program.name, line.error.c_str(),
                         program.name);
            return usage_failure;
        case command_action::run:
            break;
    }
    if (line.settings.decode_with) {
        return driver_detail::end_of_output(program.name, stdout, {},
                                            run_decode_with(program.name, line.settings, stdout));
    }
    if (line.settings.wants_views()) {
        return driver_detail::end_of_output(program.name, stdout, {},
                                            run_views<Store, program>(line.settings, stdout));
    }
    // Before any file is written, so that no ending by a signal leaves half of one.
    install_interrupt_cleanup();
    return run_coder<Store, program>(line.settings, stdin, stdout);
}

}  // namespace driver_detail

// A whole program: reads the command line, then shows the help or the version, prints the
// views asked for, or runs the dialogue on the standard streams. Returns the exit status: 0, 1
// when a file could not be read or written, 2 for a usage error (told on standard error, before
// any file is opened).
template <statistics_store Store, const coder_description& program>
int run_program(int argc, char* argv[]) {
    try {
        return driver_detail::run_program_steps<Store, program>(argc, argv);
    } catch (const std::exception& failure) {
        return driver_detail::failed_by_system(program.name, failure);
    }
}

}  // namespace huffman
