// driver.h -- the run of a coder program: progress lines, the menu, the options, the files.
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
};

// The files of a run, by the names that the user knows them by.
struct run_files {
    std::string input = "IronHeel.txt";
    std::string encoded = "IronHeel.encoded.txt";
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

// The file steps of a run. Each opens its file, does its work, closes the file and prints the
// failure message when something could not be read or written; false then.
[[nodiscard]] bool count_input(const run_files& files, symbol_counts& counts, std::FILE* console);
[[nodiscard]] bool write_encoded(const run_files& files, const symbol_codes& codes, bool show_rate,
                                 std::FILE* console);
[[nodiscard]] bool echo_encoded(const run_files& files, std::FILE* console);
[[nodiscard]] bool decode_encoded(const run_files& files, const huffman_node* huffman_root,
                                  std::FILE* console);

void say(std::FILE* console, const char* text);
void print_header(std::FILE* console);
void ask_menu(std::FILE* console);
void ask_decoding(std::FILE* console);

// Carries out the menu answer. Returns false when an option failed to read or write a file.
template <statistics_store Store>
bool run_option(const run_files& files, const Store& store, const huffman_node* huffman_root,
                std::FILE* answers, std::FILE* console) {
    constexpr coder_description program = description_of<Store>;
    ask_menu(console);
    const std::optional<std::int32_t> int_option = read_menu_option(answers);
    if (int_option == 1) {
        if (!program.store_prints_header) {
            print_header(console);
        }
        print_letters(store, console);
        return write_encoded(files, letter_codes(store), true, console);
    }
    if (int_option == 2) {
        if (!write_encoded(files, letter_codes(store), program.rate_with_echo, console) ||
            !echo_encoded(files, console)) {
            return false;
        }
        ask_decoding(console);
        return !read_decoding_answer(answers) || decode_encoded(files, huffman_root, console);
    }
    return true;  // any other answer, or none: no option runs
}

}  // namespace driver_detail

// Runs a program on `files` from its first progress line to the end of its option, reading the
// answers from `answers` and printing everything on `console`. Returns the exit status: 0, or 1 when
// the input or the encoded file could not be read or written. Whatever the ending, the store
// and the tree release what they hold.
template <statistics_store Store>
int run_coder(const run_files& files, std::FILE* answers, std::FILE* console) {
    using driver_detail::say;
    constexpr coder_description program = description_of<Store>;
    Store store{};
    if (program.initial_line != nullptr) {
        say(console, program.initial_line);
    }
    init_letters(store);
    say(console, "Calculating occurences...\n");
    symbol_counts counts;
    if (!driver_detail::count_input(files, counts, console)) {
        return EXIT_FAILURE;
    }
    count_letters(store, counts);
    say(console, "Calculating frequencies...\n");
    compute_frequencies(store);
    say(console, "Calculating frequencies order...\n");
    rank_letters(store);
    say(console, "Building huffman tree...\n");
    const huffman_tree huffman_root = build_huffman_tree(std::as_const(store));
    say(console, "Encoding letters...\n");
    assign_codes(store, huffman_root.get());
    const bool done = driver_detail::run_option(files, std::as_const(store), huffman_root.get(),
                                                answers, console);
    return done ? EXIT_SUCCESS : EXIT_FAILURE;
}

}  // namespace huffman
