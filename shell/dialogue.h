// SPDX-License-Identifier: MIT
// dialogue.h -- the dialogue of a run: its fixed texts, its two questions and their answers.
//
// The texts are the programs' own and are printed byte for byte, typos included. The answers
// are read as C's scanf reads "%d%c" and "%c", character by character, so that what a user
// types and what a script pipes in select the same options; an answer given on the command
// line takes the place of the one read.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>

#include "command_line.h"
#include "standard_streams.h"
#include "statistics_store.h"

namespace huffman {

// The progress line printed before counting.
inline constexpr char counting_line[] = "Calculating occurences...\n";

// The progress line of a stage of code_letters.
const char* stage_line(coding_stage stage);

// Asks the menu's question, or, when the run is quiet, asks nothing. The console is flushed
// all the same, since what it holds must be seen before the program waits for the answer;
// what went wrong with it is returned.
[[nodiscard]] stream_failure ask_menu(const run_settings& settings, std::FILE* console);

// Asks whether to decode, in the same way.
[[nodiscard]] stream_failure ask_decoding(const run_settings& settings, std::FILE* console);

// The menu's answer: the one given on the command line, else the one read from `answers`.
// Nothing when no number can be read, or it lies outside the 32-bit range.
std::optional<std::int32_t> menu_answer(const run_settings& settings, std::FILE* answers);

// Whether to decode: as the command line says, else as read from `answers`.
bool decoding_answer(const run_settings& settings, std::FILE* answers);

// Whether the menu's prompt stays unfinished on the console once answered: the answer came
// with the command or from a stream that is not a terminal, so no line end was echoed after it.
bool prompt_stays_open(const run_settings& settings, std::FILE* answers);

// Reads the menu answer as "%d%c" reads it: white space (empty lines too) skipped, an optional
// sign, decimal digits, and then one more character, whatever it is. Gives the number, or
// nothing when no number can be read or it lies outside the 32-bit range.
std::optional<std::int32_t> read_menu_option(std::FILE* answers);

// Reads the decoding answer as "%c" reads it: the very next character. True for 'y' or 'Y'.
bool read_decoding_answer(std::FILE* answers);

}  // namespace huffman
