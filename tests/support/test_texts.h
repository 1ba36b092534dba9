// SPDX-License-Identifier: MIT
// test_texts.h -- texts whose counts shape the Huffman tree in telling ways.
#pragma once

#include <string>
#include <vector>

#include "alphabet.h"

// A text whose symbol counts are the Fibonacci numbers 1, 1, 2, ..., 196418: Huffman coding
// of such counts is a chain, and the rarest symbols get the longest code, 26 characters.
inline std::string fibonacci_text() {
    std::vector<long> left(huffman::alphabet_size);
    long a = 1, b = 1;
    for (long& count : left) {
        count = a;
        a = b;
        b += count;
    }
    std::string text;
    for (bool more = true; more;) {
        more = false;
        for (int position = 0; position < huffman::alphabet_size; ++position) {
            if (left[static_cast<std::size_t>(position)]-- > 0) {
                text += static_cast<char>(position == 0 ? ' ' : 'a' + position - 1);
                more = true;
            }
        }
    }
    return text;
}

// The texts every view is checked on.
struct view_text {
    const char* name;
    std::string text;
};

inline std::vector<view_text> view_texts() {
    return {
        // The leaves of the worked example in this order of first appearance: space 0.25,
        // A 0.125, E 0.25, N 0.125, T 0.25, where the exchange sort's ties decide the codes.
        {"worked_example", " AENT ET"},
        {"all_27_symbols", "The quick brown fox jumps over the lazy dog"},
        {"one_symbol", "aAaA"},
        {"no_symbol", "1984.\n"},
        {"fibonacci_counts", fibonacci_text()},
    };
}

// The views' texts, and those where a learner adding up by hand meets what the views must tell
// apart: ties that only the doubles decide, a parent that prints as no sum of its children,
// characters that counting skips but encoding codes as spaces, and no space at all.
inline std::vector<view_text> telling_texts() {
    std::vector<view_text> texts = view_texts();
    texts.push_back({"doubles_decide", "noughts and ones,"});
    texts.push_back({"mississippi", "MISSISSIPPI RIVER"});
    texts.push_back({"digits_and_punctuation", "In 1907, \"The Iron Heel\" (a novel) sold.\n"});
    texts.push_back({"no_space", "HELLO.WORLD!"});
    return texts;
}
