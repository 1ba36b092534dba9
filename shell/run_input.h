// SPDX-License-Identifier: MIT
// run_input.h -- the input of a run: opened once, read from its start by each pass, and held to
// the text that was counted.
//
// A file that can be read twice is opened once, and each pass reads it from its start through
// that one descriptor, so that no other file can take its name between the passes. Standard
// input, a pipe, a FIFO, a device, or a file whose reported size is not its length (the files
// of /proc and /sys) is copied once into an unnamed temporary file in TMPDIR that both passes
// read. Each pass checks that a file is as the counting pass found it (its size and change
// times, by fstat, before and after): a text that changed is never coded with the counts of
// another, and the run fails with "changed while it was being coded".
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "block_stream.h"
#include "byte_sink.h"
#include "command_line.h"
#include "huffman_codes.h"
#include "input_text.h"
#include "parallel_coder.h"
#include "run_context.h"

namespace huffman {

inline constexpr char changed_input_reason[] = "changed while it was being coded";

// What tells that a file changed: its size and the times of its last changes, as fstat gives
// them.
struct file_state {
    std::int64_t size = 0;
    std::int64_t modified_ns = 0;
    std::int64_t changed_ns = 0;
    bool operator==(const file_state&) const = default;
};

struct run_input {
    const run_files* files = nullptr;
    // The input opened for the run (standard input is not held here). For a stream copied into
    // the spool it is kept open, so that an output is compared with the user's input itself,
    // and a FIFO named as both stays open for reading and cannot block the output's open.
    unique_file source;
    unique_file spool;  // the copy of a stream, which both passes read
    // The file as fstat saw it when it was counted; none for a spool, which is the run's own.
    std::optional<file_state> watched;
    std::uint64_t size = 0;  // the bytes counted
    symbol_counts counts;
    counted_ranges ranges;  // what the encoding pass needs to run on several threads

    // The input as messages name it.
    std::string name() const;
    // The descriptor of the user's input itself, spooled or not, for the comparisons with the
    // outputs.
    int users_descriptor() const;
    // The input for a pass, from its start: the spool, or the file opened for the run; nullptr,
    // with errno set, when it cannot be rewound.
    std::FILE* rewound() const;
    // Whether the file is still as it was counted (a spool always is).
    bool unchanged(std::FILE* file) const;
    // Whether a pass read the very text that the counting pass counted.
    bool same_text(const symbol_counts& counts_read, std::uint64_t bytes_read) const;
};

// Opens the input that `files` names and counts it, the first pass. Reports and gives false
// when it cannot be opened, stored or read, or changed while it was counted.
[[nodiscard]] bool count_input(const run_files& files, const run_context& run, run_input& input);

// Encodes the input again into `sink` from its start, checking that it still is the text
// counted: for a stream output, which cannot be read back. False after the failure message.
[[nodiscard]] bool encode_again(const run_input& input, const symbol_codes& codes, byte_sink& sink,
                                const run_context& run);

// Whether a second pass could read the file again from its start, and its size is its length.
bool can_be_read_twice(std::FILE* file);

// The folder of the temporary files: TMPDIR when set, as every tool honours it, else /tmp.
std::string temporary_folder();

// An unnamed temporary file in temporary_folder(), open for reading and writing; nullptr with
// errno set.
unique_file unnamed_temporary_file();

}  // namespace huffman
