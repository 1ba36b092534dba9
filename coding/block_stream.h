// SPDX-License-Identifier: MIT
// block_stream.h -- streaming an open file in large blocks, and the owning handle of a stream.
//
// Every loop of the coder works on blocks handed to it, never on a file by name: the driver
// opens the files, these helpers move their bytes.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <span>

#include "page_buffer.h"
#include "progress_meter.h"

namespace huffman {

struct file_closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using unique_file = std::unique_ptr<std::FILE, file_closer>;

// Files are streamed in blocks of this size: large enough that a call costs nothing per
// byte, small enough that a block stays in the processor's cache between the read that fills
// it and the loop that goes over it, and that memory stays a few MiB whatever the input.
constexpr std::size_t io_block_size = std::size_t{256} << 10;

// Hands the open `file` to `consume` as a series of blocks (std::span<const unsigned char>)
// in file order, from where it stands to its end, and adds each block to `meter` once consumed
// (no meter: nullptr). Returns false when a read fails; a read error never passes for the end
// of the file.
template <class Consume>
bool for_each_block(std::FILE* file, Consume&& consume, progress_meter* meter = nullptr) {
    // Not cleared first: only what fread fills is ever read.
    const page_buffer<unsigned char> buffer = page_aligned<unsigned char>(io_block_size);
    std::size_t got = 0;
    do {
        got = std::fread(buffer.get(), 1, io_block_size, file);
        if (got > 0) {
            consume(std::span<const unsigned char>(buffer.get(), got));
            if (meter != nullptr) {
                meter->add(got);
            }
        }
    } while (got == io_block_size);
    return std::ferror(file) == 0;
}

}  // namespace huffman
