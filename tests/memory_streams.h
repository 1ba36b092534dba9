// memory_streams.h -- streams over memory for the core's functions, which take open streams:
// a text to read, a console to print on, and an input whose reads fail.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/types.h>

#include "block_stream.h"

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
