// SPDX-License-Identifier: MIT
// buffered_output.h -- output gathered in one large buffer and handed to a sink whole.
//
// The encoder and the decoder write their results straight into the buffer, so that a stream's
// own buffering would only copy them again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "byte_sink.h"
#include "page_buffer.h"

namespace huffman {

// The first failed hand-over is remembered and ends the writing; `written` counts what the
// sink took before it.
struct buffered_output {
    byte_sink* sink;
    page_buffer<char> buffer;
    std::size_t capacity;
    std::size_t used = 0;
    std::uint64_t written = 0;
    bool failed = false;

    // Not const although it changes no member: it hands out the room to write in.
    // NOLINTNEXTLINE(readability-make-member-function-const)
    char* end() { return buffer.get() + used; }
    std::size_t room() const { return capacity - used; }
};

buffered_output output_to(byte_sink& sink, std::size_t capacity);

// Hands what the buffer holds to the sink and empties the buffer.
void flush(buffered_output& out);

}  // namespace huffman
