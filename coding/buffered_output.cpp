// SPDX-License-Identifier: MIT
// buffered_output.cpp -- handing the gathered output to its sink.
#include "buffered_output.h"

namespace huffman {

buffered_output output_to(byte_sink& sink, std::size_t capacity) {
    return buffered_output{&sink, page_aligned<char>(capacity), capacity};
}

void flush(buffered_output& out) {
    if (out.used > 0 && !out.failed) {
        out.failed = !out.sink->take({out.buffer.get(), out.used});
        out.written += out.failed ? 0 : out.used;
    }
    out.used = 0;
}

}  // namespace huffman
