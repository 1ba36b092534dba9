// SPDX-License-Identifier: MIT
// memory_streams.h -- streams over memory for the coding library, which takes open streams: a
// text to read, a console to print on, and an input whose reads fail; and the fast passes run
// on texts in memory through them.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "block_stream.h"
#include "byte_sink.h"
#include "encoded_file.h"
#include "input_text.h"

// A stream that reads `text`, which must outlive it.
inline huffman::unique_file memory_input(const std::string& text) {
    return huffman::unique_file(fmemopen(const_cast<char*>(text.data()), text.size(), "r"));
}

// A stream whose every read fails, as a disk with a bad sector or a folder read as a file.
inline huffman::unique_file failing_input() {
    const cookie_io_functions_t functions = {
        [](void*, char*, std::size_t) -> ssize_t { return -1; }, nullptr, nullptr, nullptr};
    return huffman::unique_file(fopencookie(nullptr, "r", functions));
}

// A stream that gathers what is printed on it in memory.
class memory_output {
  public:
    memory_output() : file_(open_memstream(&data_, &size_)) {}
    ~memory_output() {
        std::fclose(file_);
        std::free(data_);
    }
    memory_output(const memory_output&) = delete;
    memory_output& operator=(const memory_output&) = delete;

    std::FILE* stream() const { return file_; }
    std::string text() {
        std::fflush(file_);
        return std::string(data_, size_);
    }

  private:
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::FILE* file_;
};

namespace huffman {

// The counts of a text in memory, by the fast counting loop.
inline symbol_counts counts_of_text(const std::string& text) {
    symbol_counts counts;
    const unique_file input = memory_input(text);
    if (!input || !count_symbols(input.get(), counts)) {
        std::abort();
    }
    return counts;
}

// The encoded text of `text` in memory, by the fast encoder.
inline std::string encode_in_memory(const std::string& text, const symbol_codes& codes) {
    const unique_file input = memory_input(text);
    string_sink encoded;
    if (!input || encode_text(codes, input.get(), encoded).status != coding_status::done) {
        std::abort();
    }
    return encoded.text();
}

// The printed decoding of `encoded` in memory, by the fast decoder, without its line end.
inline std::string decode_in_memory(const std::string& encoded, const huffman_node* root) {
    const unique_file input = memory_input(encoded);
    memory_output decoded;
    if (!input || !decode_text(root, input.get(), decoded.stream())) {
        std::abort();
    }
    std::string text = decoded.text();
    text.pop_back();
    return text;
}

}  // namespace huffman
