// SPDX-License-Identifier: MIT
// coder_description.h -- where the two programs differ, besides their statistics store.
//
// The driver runs one dialogue for both programs; what sets them apart is data, given here once
// for each program, so that a program's main names its store and its description and nothing
// else.
#pragma once

namespace huffman {

struct coder_description {
    const char* name = nullptr;  // the program's name, as its messages and its help give it
    // The progress line printed before init_letters; nullptr when the store needs no such stage
    // to start (the search tree starts empty).
    const char* initial_line = nullptr;
    bool store_prints_header = false;  // print_letters prints the table's header line itself
    bool rate_with_echo = false;       // option 2 prints the compression rate before the echo
    bool letter_view = false;          // the store is a tree that --letters can draw
};

inline constexpr coder_description treecoder_program = {
    .name = "treecoder",
    .initial_line = nullptr,
    .store_prints_header = false,
    .rate_with_echo = true,
    .letter_view = true,
};

inline constexpr coder_description tablecoder_program = {
    .name = "tablecoder",
    .initial_line = "Initializing letters...\n",
    .store_prints_header = true,
    .rate_with_echo = false,
    .letter_view = false,
};

}  // namespace huffman
