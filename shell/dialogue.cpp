// SPDX-License-Identifier: MIT
// dialogue.cpp -- the dialogue's texts, its questions and the reading of their answers.
#include "dialogue.h"

#include <unistd.h>

#include <algorithm>
#include <limits>

namespace huffman {

namespace {

// The white space of the C locale, which scanf skips before a number.
bool is_blank(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool is_digit(int c) { return c >= '0' && c <= '9'; }

constexpr char menu_prompt[] =
    "Choose an option (1 - Display all 6 arrays with compression rate, 2 - Display ciphered "
    "text): ";
constexpr char decoding_question[] = "Would you like to decrypt the ciphered text? (y/n): ";

stream_failure ask(const char* question, const run_settings& settings, std::FILE* console) {
    if (!settings.quiet) {
        std::fputs(question, console);
    }
    return flush_output(console);
}

}  // namespace

const char* stage_line(coding_stage stage) {
    switch (stage) {
        case coding_stage::frequencies:
            return "Calculating frequencies...\n";
        case coding_stage::ranks:
            return "Calculating frequencies order...\n";
        case coding_stage::tree:
            return "Building huffman tree...\n";
        case coding_stage::codes:
            return "Encoding letters...\n";
    }
    return "";
}

stream_failure ask_menu(const run_settings& settings, std::FILE* console) {
    return ask(menu_prompt, settings, console);
}

stream_failure ask_decoding(const run_settings& settings, std::FILE* console) {
    return ask(decoding_question, settings, console);
}

std::optional<std::int32_t> menu_answer(const run_settings& settings, std::FILE* answers) {
    return settings.answer ? settings.answer : read_menu_option(answers);
}

bool decoding_answer(const run_settings& settings, std::FILE* answers) {
    return settings.decode ? *settings.decode : read_decoding_answer(answers);
}

bool prompt_stays_open(const run_settings& settings, std::FILE* answers) {
    return !settings.quiet && (settings.answer.has_value() || isatty(fileno(answers)) != 1);
}

std::optional<std::int32_t> read_menu_option(std::FILE* answers) {
    int c = std::fgetc(answers);
    while (is_blank(c)) {
        c = std::fgetc(answers);
    }
    const bool negative = c == '-';
    if (c == '-' || c == '+') {
        c = std::fgetc(answers);
    }
    if (!is_digit(c)) {
        return std::nullopt;
    }
    // Every digit is read, as scanf reads them, but the value stops growing once it is out of
    // range, so that a number of any length neither overflows nor wraps into an option.
    constexpr std::int64_t limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t magnitude = 0;
    for (; is_digit(c); c = std::fgetc(answers)) {
        magnitude = std::min(magnitude * 10 + (c - '0'), limit + 1);
    }
    // `c` is the character right after the number, taken as "%c" takes it; at the end of the
    // input there is none.
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

bool read_decoding_answer(std::FILE* answers) {
    const int c = std::fgetc(answers);
    return c == 'y' || c == 'Y';
}

}  // namespace huffman
