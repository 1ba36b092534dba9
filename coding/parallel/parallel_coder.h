// SPDX-License-Identifier: MIT
// parallel_coder.h -- counting, encoding and decoding a regular file by ranges, on one thread
// or several.
//
// Each pass cuts its file into ranges that threads take in turn and reads them with pread, so
// that no thread waits on another's position in the file:
// - counting keeps one byte histogram per range, and the first appearances of each range,
//   merged in range order, are the file's;
// - encoding holds each range to the code length that its histogram promises, which tells a
//   changed input without counting it again (a run on one thread counts and encodes by ranges
//   too, for that check). Into a sink that takes bytes at offsets (a new file, sized at once)
//   each thread encodes whole ranges and writes its codes where the counts put them, in any
//   order; into a stream the threads take the ranges' units in file order, and write their
//   codes in that order. Each thread writes its own buffer, one thread at a time (code_writer
//   in parallel_coder.cpp), and a thread whose turn has not come sleeps after a short watch;
// - decoding starts each range from the root: a prefix code falls into step with the true
//   decoding after a few dozen code characters, so one thread joins the ranges in file order,
//   re-decoding each range's start from its predecessor's true end state until the states
//   meet, and prints the symbols in order.
// Everything printed and written equals the sequential passes of input_text.h and
// encoded_file.h (count_symbols, encode_text, decode_text), which stay the reference. The
// *_file entry points fall back to those passes for a stream that is not a regular file, and
// decode_file for one thread or a small file.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "byte_sink.h"
#include "encoded_file.h"
#include "huffman_codes.h"
#include "huffman_tree.h"
#include "input_text.h"
#include "progress_meter.h"
#include "thread_policy.h"

namespace huffman {

// What counting found, kept for the encoding pass: the file's size when counted and the byte
// histogram of each range of `shape`.
struct counted_ranges {
    parallel_shape shape;
    std::uint64_t size = 0;
    std::vector<std::array<std::uint64_t, 256>> histograms;

    // Whether the file was counted by ranges, and so is encoded by them too.
    bool in_parallel() const { return !histograms.empty(); }
};

// Counts the regular file `input` (a descriptor) from its start to its end as `shape` says.
// `counts` then equals count_symbols on the same file, and `ranges` describes it. Returns false
// when a read fails.
[[nodiscard]] bool count_in_parallel(int input, const parallel_shape& shape, symbol_counts& counts,
                                     counted_ranges& ranges, progress_meter* meter = nullptr);

// Hands the codes of the regular file `input`, counted into `ranges`, to `output` as encode_text
// would: at their offsets when output.takes_at_offsets(), else in order. The sink is called by
// one thread at a time, not always the same one. input_failed, with errno set, when a read
// fails; input_changed when the input no longer matches its counts.
[[nodiscard]] encode_result encode_in_parallel(const symbol_codes& codes,
                                               const counted_ranges& ranges, int input,
                                               byte_sink& output, progress_meter* meter = nullptr);

// Decodes the regular file `encoded` from its start to its end as `shape` says, printing on
// `console` what decode_text would. Returns false when a read fails.
[[nodiscard]] bool decode_in_parallel(const huffman_node* huffman_root, int encoded,
                                      const parallel_shape& shape, std::FILE* console,
                                      progress_meter* meter = nullptr);

// The passes of a run on `threads` threads (as -j gives them), each on a stream at its start.
// Each adds the bytes it has read to `meter`, when given one, as the sequential passes do.
// count_file counts a regular file by ranges (counting_shape), and encode_file encodes it by
// the ranges counted while the input has the size counted; a stream that is not a regular file
// is counted and encoded by the sequential passes, and count_file leaves `ranges` empty then
// (and for an empty file). decode_file decodes on several threads a regular file large enough.
[[nodiscard]] bool count_file(std::FILE* input, int threads, symbol_counts& counts,
                              counted_ranges& ranges, progress_meter* meter = nullptr);
[[nodiscard]] encode_result encode_file(const symbol_codes& codes, const counted_ranges& ranges,
                                        std::FILE* input, byte_sink& encoded,
                                        progress_meter* meter = nullptr);
[[nodiscard]] bool decode_file(const huffman_node* huffman_root, std::FILE* encoded, int threads,
                               std::FILE* console, progress_meter* meter = nullptr);

}  // namespace huffman
