// driver.h -- the run of a coder program: the command line, progress lines, the menu, the
// options, the files and the exit status.
//
// Both programs run the same straight line of stages with the same dialogue over their own
// statistics store. The driver is the one place that knows the file names, opens the files,
// prints the failure messages and picks the exit status; the stages and the coding core only
// compute on what they are handed.
#pragma once

#include <concepts>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "answers.h"
#include "block_stream.h"
#include "command_line.h"
#include "huffman_codes.h"
#include "huffman_tree.h"
#include "input_text.h"

namespace huffman {

// Where the two programs' runs differ, besides their store.
struct coder_description {
    const char* name = nullptr;  // the program's name
    // The progress line printed before init_letters; nullptr when the store needs no such stage
    // to start (the search tree starts empty).
    const char* initial_line = nullptr;
    bool store_prints_header = false;  // print_letters prints the table's header line itself
    bool rate_with_echo = false;       // option 2 prints the compression rate before the echo
    bool letter_view = false;          // the store is a tree that --letters can draw
};

// Each store's header specialises this with its program's description.
template <class Store>
inline constexpr coder_description description_of{};

// Everything the driver asks of a statistics store, in the order of a run. `coded` is the store
// once its codes are assigned.
template <class Store>
concept statistics_store =
    std::default_initializable<Store> && (description_of<Store>.name != nullptr) &&
    requires(Store& store, const Store& coded, const symbol_counts& counts,
             const huffman_node* huffman_root, std::FILE* out) {
        init_letters(store);
        count_letters(store, counts);
        compute_frequencies(store);
        rank_letters(store);
        { build_huffman_tree(coded) } -> std::same_as<huffman_tree>;
        assign_codes(store, huffman_root);
        print_letters(coded, out);
        { letter_codes(coded) } -> std::same_as<symbol_codes>;
    };

namespace driver_detail {

// The input of a run. A file that can be read twice is opened afresh for each pass; standard
// input, a pipe or a FIFO is copied once into an unnamed temporary file that both passes read.
struct run_input {
    const run_files* files;
    unique_file spool;
    progress_display progress = progress_display::never;  // never when the run is quiet
};

// The file steps of a run. Each opens its file, does its work, closes the file and prints the
// failure message when something could not be read or written; false then.
[[nodiscard]] bool count_input(run_input& input, symbol_counts& counts, std::FILE* console);
[[nodiscard]] bool write_encoded(run_input& input, const symbol_codes& codes, bool show_rate,
                                 std::FILE* console);
[[nodiscard]] bool echo_encoded(const run_files& files, std::FILE* console,
                                progress_display progress);
[[nodiscard]] bool decode_encoded(const run_files& files, const huffman_node* huffman_root,
                                  std::FILE* console, progress_display progress);

void print_header(std::FILE* console);
// The prompts are left out when the run is quiet; they are flushed, since they must be on the
// console before the program waits for the answer.
void ask_menu(const run_settings& settings, std::FILE* console);
void ask_decoding(const run_settings& settings, std::FILE* console);

// Carries out the menu answer. Returns false when an option failed to read or write a file.
template <statistics_store Store>
bool run_option(const run_settings& settings, run_input& input, const Store& store,
                const huffman_node* huffman_root, std::FILE* answers, std::FILE* console) {
    constexpr coder_description program = description_of<Store>;
    ask_menu(settings, console);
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
        if (!write_encoded(input, letter_codes(store), program.rate_with_echo, console) ||
            !echo_encoded(settings.files, console, input.progress)) {
            return false;
        }
        ask_decoding(settings, console);
        const bool decode = settings.decode ? *settings.decode : read_decoding_answer(answers);
        return !decode || decode_encoded(settings.files, huffman_root, console, input.progress);
    }
    return true;  // any other answer, or none: no option runs
}

}  // namespace driver_detail

// Runs a program as `settings` say from its first progress line to the end of its option,
// reading the answers that the settings do not give from `answers` and printing everything on
// `console`. Returns the exit status: 0, or 1 when the input or the encoded file could not be
// read or written. Whatever the ending, the store and the tree release what they hold.
template <statistics_store Store>
int run_coder(const run_settings& settings, std::FILE* answers, std::FILE* console) {
    constexpr coder_description program = description_of<Store>;
    const auto progress = [&](const char* line) {
        if (!settings.quiet) {
            std::fputs(line, console);
        }
    };
    Store store{};
    if (program.initial_line != nullptr) {
        progress(program.initial_line);
    }
    init_letters(store);
    progress("Calculating occurences...\n");
    driver_detail::run_input input{&settings.files, nullptr,
                                   settings.quiet ? progress_display::never : settings.progress};
    symbol_counts counts;
    if (!driver_detail::count_input(input, counts, console)) {
        return EXIT_FAILURE;
    }
    count_letters(store, counts);
    progress("Calculating frequencies...\n");
    compute_frequencies(store);
    progress("Calculating frequencies order...\n");
    rank_letters(store);
    progress("Building huffman tree...\n");
    const huffman_tree huffman_root = build_huffman_tree(std::as_const(store));
    progress("Encoding letters...\n");
    assign_codes(store, huffman_root.get());
    const bool done = driver_detail::run_option(settings, input, std::as_const(store),
                                                huffman_root.get(), answers, console);
    return done ? EXIT_SUCCESS : EXIT_FAILURE;
}

// The exit status of a usage error.
inline constexpr int usage_failure = 2;

// A whole program: reads the command line, then shows the help or the version, or runs the
// dialogue on the standard streams. Returns the exit status: 0, 1 when a file could not be
// read or written, 2 for a usage error (told on standard error, before any file is opened).
template <statistics_store Store>
int run_program(int argc, char* argv[]) {
    constexpr coder_description program = description_of<Store>;
    const command_line line = parse_command_line(argc, argv, program);
    switch (line.action) {
        case command_action::help:
            print_usage(stdout, program);
            return EXIT_SUCCESS;
        case command_action::version:
            print_version(stdout, program);
            return EXIT_SUCCESS;
        case command_action::usage_error:
            std::fprintf(stderr, "%s: %s (see '%s --help')\n", program.name, line.error.c_str(),
                         program.name);
            return usage_failure;
        case command_action::run:
            break;
    }
    return run_coder<Store>(line.settings, stdin, stdout);
}

}  // namespace huffman
