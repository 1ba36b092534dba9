// driver.h -- the run of a coder program: progress lines, the menu, the options, the release.
//
// Both programs run the same straight line of stages with the same dialogue. What differs
// between them is gathered in the description that each program hands to run_coder (see
// coder_program below); the stages that they share are called by name on the program's store.
#pragma once

#include <concepts>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>

#include "encoded_file.h"
#include "huffman_tree.h"

constexpr char menu_prompt[] =
    "Choose an option (1 - Display all 6 arrays with compression rate, 2 - Display ciphered "
    "text): ";
constexpr char decoding_question[] = "Would you like to decrypt the ciphered text? (y/n): ";

// Prints the header line of the statistics table: the six column titles, each left-aligned
// and filled to its column's width but the last.
void print_table_header(std::FILE* out);

// Prints one row of the statistics table in the columns of the header. A frequency that is not
// a number prints as "nan", whatever its sign bit.
void print_table_row(std::FILE* out, char letter, std::int32_t ascii, std::int64_t occurrence,
                     double frequency, std::int32_t order, const char* huffman);

// Reads the menu answer as "%d%c" reads it: white space (empty lines too) skipped, an optional
// sign, decimal digits, and then one more character, whatever it is. Gives the number, or
// nothing when no number can be read or it lies outside the 32-bit range.
std::optional<std::int32_t> read_menu_option(std::FILE* answers);

// Reads the decoding answer as "%c" reads it: the very next character. True for 'y' or 'Y'.
bool read_decoding_answer(std::FILE* answers);

// A program's description: its statistics store and the points where the two programs
// differ. The other stages are found by name for the store: rank_letters,
// build_huffman_tree, assign_codes and encode_text.
template <class Program>
concept coder_program = requires(typename Program::store& store, std::FILE* console) {
    Program::first_stage(store, console);
    { Program::counting_stage(store, console) } -> std::same_as<bool>;
    Program::frequency_stage(store);
    Program::print_table(std::as_const(store), console);
    { Program::rate_before_echo } -> std::convertible_to<bool>;
    Program::release(store);
};

namespace driver_detail {

inline void say(std::FILE* console, const char* text) { std::fputs(text, console); }

// Carries out the menu answer. Returns false when an option failed to read or write a file.
template <coder_program Program>
bool run_option(const typename Program::store& store, const huffman_node* huffman_root,
                std::FILE* answers, std::FILE* console) {
    say(console, menu_prompt);
    std::fflush(console);
    const std::optional<std::int32_t> int_option = read_menu_option(answers);
    if (int_option == 1) {
        Program::print_table(store, console);
        return encode_text(store, true, console);
    }
    if (int_option == 2) {
        if (!encode_text(store, Program::rate_before_echo, console) ||
            !print_encoded_text(console)) {
            return false;
        }
        say(console, decoding_question);
        std::fflush(console);
        return !read_decoding_answer(answers) || decode_text(huffman_root, console);
    }
    return true;  // any other answer, or none: no option runs
}

}  // namespace driver_detail

// Runs a program from its first progress line to the release of what it built, reading the
// answers from `answers` and printing everything on `console`. Returns the exit status: 0, or
// 1 when the input or the encoded file could not be read or written.
template <coder_program Program>
int run_coder(std::FILE* answers, std::FILE* console) {
    using driver_detail::say;
    typename Program::store store{};
    Program::first_stage(store, console);
    say(console, "Calculating occurences...\n");
    if (!Program::counting_stage(store, console)) {
        return EXIT_FAILURE;
    }
    say(console, "Calculating frequencies...\n");
    Program::frequency_stage(store);
    say(console, "Calculating frequencies order...\n");
    rank_letters(store);
    say(console, "Building huffman tree...\n");
    huffman_node* const huffman_root = build_huffman_tree(std::as_const(store));
    say(console, "Encoding letters...\n");
    assign_codes(store, huffman_root);
    const bool done = driver_detail::run_option<Program>(store, huffman_root, answers, console);
    Program::release(store);
    free_huffman_tree(huffman_root);
    return done ? EXIT_SUCCESS : EXIT_FAILURE;
}
