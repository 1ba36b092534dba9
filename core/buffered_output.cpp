// buffered_output.cpp -- handing the gathered output to its stream.
#include "buffered_output.h"

namespace huffman {

buffered_output output_to(std::FILE* file, std::size_t capacity) {
    return buffered_output{file, std::make_unique_for_overwrite<char[]>(capacity), capacity};
}

void flush(buffered_output& out) {
    if (out.used > 0 && !out.failed) {
        out.failed = std::fwrite(out.buffer.get(), 1, out.used, out.file) != out.used;
        out.written += out.failed ? 0 : out.used;
    }
    out.used = 0;
}

}  // namespace huffman
