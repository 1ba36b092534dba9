// SPDX-License-Identifier: MIT
// encoded_file.h -- the encoded text: writing it, echoing it and decoding it back.
//
// The encoded text holds the input, every character folded by fold_for_encode, as the
// concatenated codes of its symbols: one character '0' or '1' per code bit, with no header,
// separator or line end. It carries no code table, so only the Huffman tree of the same run
// decodes it. These operations work on streams and sinks that the caller opened and closes;
// they name no file and print no message. Each adds the bytes it has read to `meter`, when
// given one.
#pragma once

#include <cstdint>
#include <cstdio>

#include "byte_sink.h"
#include "huffman_codes.h"
#include "huffman_tree.h"
#include "input_text.h"
#include "progress_meter.h"

namespace huffman {

enum class coding_status {
    done,
    input_failed,   // a read of the input failed
    output_failed,  // a write of the output failed
    input_changed,  // the input is no longer the text whose counts gave the codes
};

struct encode_result {
    coding_status status = coding_status::done;
    std::uint64_t plain_bits = 0;  // 8 for every character read
    std::uint64_t coded_bits = 0;  // the code characters written
};

// Hands to `encoded` the code of every character of `input`, from where it stands to its end,
// folded by fold_for_encode; a symbol without a code writes nothing. Stops writing at the first
// failed hand-over, but reads on to count the input. Whether the last bytes reached the disk
// shows only when the caller closes what the sink writes to. With `recount`, every character
// read is also counted into it, so that the caller can tell whether the text encoded is still
// the text whose counts gave the codes.
[[nodiscard]] encode_result encode_text(const symbol_codes& codes, std::FILE* input,
                                        byte_sink& encoded, progress_meter* meter = nullptr,
                                        symbol_counter* recount = nullptr);

// Prints "Compression rate: %f\n": how much shorter the codes are than 8 bits per character,
// as a percentage; 0 for an empty input, which has nothing to compress.
void print_compression_rate(std::FILE* console, const encode_result& result);

// Echoes `encoded` to `console` byte for byte, then a line end. Returns false when a read of
// `encoded` fails. When both are open files with descriptors, `console` is flushed and the
// kernel copies the bytes from file to file, pipe or device where it can; the buffered copy
// does the rest, and all of it where the kernel cannot.
[[nodiscard]] bool print_encoded_text(std::FILE* encoded, std::FILE* console,
                                      progress_meter* meter = nullptr);

// Decodes `encoded` with the tree below `huffman_root` (nullptr for no tree) and prints the
// symbols on `console`, then a line end. A character other than '0' counts as '1'; an
// unfinished code at the end is dropped. Returns false when a read of `encoded` fails.
[[nodiscard]] bool decode_text(const huffman_node* huffman_root, std::FILE* encoded,
                               std::FILE* console, progress_meter* meter = nullptr);

}  // namespace huffman
