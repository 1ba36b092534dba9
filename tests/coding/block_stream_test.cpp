// SPDX-License-Identifier: MIT
// block_stream_test.cpp -- reading a stream block by block, and the progress meter that the
// blocks move.
#include "block_stream.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <span>
#include <string>

#include "progress_meter.h"

namespace {

using huffman::progress_meter;

TEST(for_each_block, adds_every_block_it_hands_on_to_the_meter) {
    const huffman::unique_file file(std::tmpfile());
    const std::string text(huffman::io_block_size * 2 + 123, 'a');
    std::fwrite(text.data(), 1, text.size(), file.get());
    std::rewind(file.get());
    progress_meter meter;
    std::uint64_t seen = 0;
    const bool read = huffman::for_each_block(
        file.get(),
        [&](std::span<const unsigned char> block) {
            EXPECT_EQ(meter.done(), seen) << "added after the block is consumed";
            seen += block.size();
        },
        &meter);
    EXPECT_TRUE(read);
    EXPECT_EQ(meter.done(), text.size());
}

}  // namespace
