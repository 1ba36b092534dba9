// buffered_output.h -- output gathered in one large buffer and handed to a stream whole.
//
// The encoder and the decoder write their results straight into the buffer, so that the
// stream's own buffering would only copy them again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace huffman {

// The first failed write is remembered and ends the writing; `written` counts what was
// written before it.
struct buffered_output {
    std::FILE* file;
    std::unique_ptr<char[]> buffer;
    std::size_t capacity;
    std::size_t used = 0;
    std::uint64_t written = 0;
    bool failed = false;

    // Not const although it changes no member: it hands out the room to write in.
    // NOLINTNEXTLINE(readability-make-member-function-const)
    char* end() { return buffer.get() + used; }
    std::size_t room() const { return capacity - used; }
};

buffered_output output_to(std::FILE* file, std::size_t capacity);

// Hands what the buffer holds to the stream and empties the buffer.
void flush(buffered_output& out);

}  // namespace huffman
