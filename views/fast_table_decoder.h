// SPDX-License-Identifier: MIT
// fast_table_decoder.h -- bits decoded with a code table as fast as the programs decode their
// own files: the fast form of table_decoder (code_table_reader.h), which stays beside it as the
// slow, obviously right one, and which the tests hold it to.
//
// The table becomes a Huffman tree, each branch that no code takes ending in a leaf of its own
// (a mark), and the tree becomes the decoding machine of code_decoder.h, eight bits a step. A
// block that holds a character other than 0 and 1 (a bad one, or the final line end) or decodes
// to a mark (bits that begin no code) is where the first problem is, or the end: table_decoder
// takes that block over and the rest, started at the code that the block begins inside, with
// the bits of that code so far rebuilt from the state the machine stands in. So a problem is
// told as table_decoder tells it, at the same bit, and the per-bit work is done only there. A
// table that the machine cannot take (a code of no bits, or more than 256 inner nodes, which
// only a table made by hand has) is decoded by table_decoder alone.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "code_decoder.h"
#include "code_table_reader.h"
#include "huffman_tree.h"
#include "page_buffer.h"

namespace huffman {

class fast_table_decoder {
  public:
    explicit fast_table_decoder(const std::vector<code_table_entry>& entries);

    // As table_decoder's take and finish: the next block of the bits, its symbols appended to
    // `text` unless that is nullptr; false after a problem, here or before.
    bool take(std::span<const char> bits, std::string* text);
    bool finish();

    const std::optional<reading_problem>& problem() const;

  private:
    // Hands the bits from here on to table_decoder, at the code the machine stands inside.
    void hand_over();

    std::vector<code_table_entry> entries_;
    huffman_tree tree_;
    std::optional<decoder> machine_;  // none when the table needs table_decoder alone
    std::vector<std::string> paths_;  // the code so far, by state
    decoder_state state_ = 0;
    std::uint64_t position_ = 0;  // the bits taken so far
    std::optional<table_decoder> slow_;
    page_buffer<char> symbols_;  // a piece's symbols
};

}  // namespace huffman
