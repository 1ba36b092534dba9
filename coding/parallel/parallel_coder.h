// SPDX-License-Identifier: MIT
// parallel_coder.h -- counting, encoding and decoding a regular file on several threads.
//
// Each pass cuts its file into ranges that threads take in turn and reads them with pread, so
// that no thread waits on another's position in the file:
// - counting keeps one byte histogram per range, and the first appearances of each range,
//   merged in range order, are the file's;
// - encoding cuts the ranges into units that a few threads encode, each into a buffer of its
//   own; the threads then hand their units' codes to the sink in file order, one thread at a
//   time, passing the turn from unit to unit, and hold each range to the length that its
//   histogram promises;
// - decoding starts each range from the root: a prefix code falls into step with the true
//   decoding after a few dozen code characters, so one thread joins the ranges in file order,
//   re-decoding each range's start from its predecessor's true end state until the states
//   meet, and prints the symbols in order.
// Everything printed and written equals the sequential passes of input_text.h and
// encoded_file.h (count_symbols, encode_text, decode_text), which stay the reference. The
// *_file entry points fall back to those passes for one thread, a small file, or a stream
// that is not a regular file.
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

// Hands the codes of the regular file `input`, counted into `ranges`, to `output` in order, as
// encode_text would; output.take is called by one thread at a time, not always the same one.
// input_failed when a read fails or the input no longer matches its counts.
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
// They run in parallel when the stream is a regular file large enough and, for the encoder,
// when the input is still what was counted; otherwise
// they run the sequential pass. count_file leaves `ranges` empty when it counted sequentially, and
// encode_file then encodes sequentially too.
[[nodiscard]] bool count_file(std::FILE* input, int threads, symbol_counts& counts,
                              counted_ranges& ranges, progress_meter* meter = nullptr);
[[nodiscard]] encode_result encode_file(const symbol_codes& codes, const counted_ranges& ranges,
                                        std::FILE* input, byte_sink& encoded,
                                        progress_meter* meter = nullptr);
[[nodiscard]] bool decode_file(const huffman_node* huffman_root, std::FILE* encoded, int threads,
                               std::FILE* console, progress_meter* meter = nullptr);

}  // namespace huffman
