// SPDX-License-Identifier: MIT
// answers.h -- reading the two answers of the dialogue from the console.
//
// The answers are read as C's scanf reads "%d%c" and "%c", character by character, so that
// what a user types and what a script pipes in select the same options.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>

namespace huffman {

// Reads the menu answer as "%d%c" reads it: white space (empty lines too) skipped, an optional
// sign, decimal digits, and then one more character, whatever it is. Gives the number, or
// nothing when no number can be read or it lies outside the 32-bit range.
std::optional<std::int32_t> read_menu_option(std::FILE* answers);

// Reads the decoding answer as "%c" reads it: the very next character. True for 'y' or 'Y'.
bool read_decoding_answer(std::FILE* answers);

}  // namespace huffman
