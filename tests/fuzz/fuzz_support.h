// fuzz_support.h -- what the fuzz targets share: a scratch working directory and in-memory
// console streams.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "file_io.h"

// Moves into a scratch folder for the life of the process, the first time it is called: the
// programs work on fixed file names in the working directory. The folder goes at exit.
inline void enter_scratch_dir() {
    struct scratch_dir {
        scratch_dir() {
            std::string pattern =
                (std::filesystem::temp_directory_path() / "huffman_fuzz_XXXXXX").string();
            if (mkdtemp(pattern.data()) == nullptr) {
                std::abort();
            }
            path = pattern;
            std::filesystem::current_path(path);
        }
        ~scratch_dir() {
            std::error_code ignored;
            std::filesystem::current_path(path.parent_path(), ignored);
            std::filesystem::remove_all(path, ignored);
        }
        std::filesystem::path path;
    };
    static const scratch_dir dir;
}

// A console stream that gathers what is printed on it in memory.
class memory_console {
  public:
    memory_console() : file_(open_memstream(&data_, &size_)) {}
    ~memory_console() {
        std::fclose(file_);
        std::free(data_);
    }
    memory_console(const memory_console&) = delete;
    memory_console& operator=(const memory_console&) = delete;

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

// Stops the fuzzer with a message when a property fails.
inline void require(bool holds, const char* property) {
    if (!holds) {
        std::fprintf(stderr, "property failed: %s\n", property);
        std::abort();
    }
}
