// SPDX-License-Identifier: MIT
// file_io.h -- writing a fixture file, and reading a file or a stream back whole.
//
// A fixture that cannot be written leaves nothing to test: write_file ends the test at once by
// an exception, which GoogleTest reports as the test's failure, with the path and the reason.
// A file that cannot be read back is what a test found, not a set-up that failed: read_file
// reports it as a failure of the test, with the path and the reason, and the test goes on.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>

// Ends the test: `what` (a verb and its object, "write", "make the FIFO") could not be done at
// `path`, for the reason errno gives.
[[noreturn]] inline void fixture_failed(const std::string& what,
                                        const std::filesystem::path& path) {
    throw std::runtime_error("cannot " + what + " " + path.string() + ": " + std::strerror(errno));
}

// Ends a child process that a test forked and that cannot be set up, saying which step failed,
// on what and why on the test's own standard error, with the status 126, so that a failed
// fixture never passes for a failed program. (The runner's children report through the test,
// program_runner.h.)
[[noreturn]] inline void setup_failed(const char* step, const char* path) {
    char line[1024];
    const int size = std::snprintf(line, sizeof line, "cannot set up the run: %s %s: %s\n", step,
                                   path, std::strerror(errno));
    [[maybe_unused]] const ssize_t ignored =
        write(STDERR_FILENO, line, std::min(sizeof line - 1, static_cast<std::size_t>(size)));
    _exit(126);
}

namespace file_io_detail {
inline void write_all(int file, const std::string& content, const std::filesystem::path& path) {
    for (std::size_t written = 0; written < content.size();) {
        const ssize_t wrote = write(file, content.data() + written, content.size() - written);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            const int reason = errno;
            close(file);
            errno = reason;
            fixture_failed("write", path);
        }
        written += static_cast<std::size_t>(wrote);
    }
    if (close(file) != 0) {  // a full disk may show only here, on some file systems
        fixture_failed("write", path);
    }
}
}  // namespace file_io_detail

// Writes `content` to `path`, replacing what was there (a FIFO's reader gets it all).
inline void write_file(const std::filesystem::path& path, const std::string& content) {
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (file < 0) {
        fixture_failed("write", path);
    }
    file_io_detail::write_all(file, content, path);
}

// Writes `content` at the end of the file at `path`.
inline void append_file(const std::filesystem::path& path, const std::string& content) {
    const int file = open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (file < 0) {
        fixture_failed("write", path);
    }
    file_io_detail::write_all(file, content, path);
}

// Writes `content` over the start of the file at `path` in place, as an editor that keeps the
// file's inode does: the same file, changed under a reader's feet.
inline void write_in_place(const std::filesystem::path& path, const std::string& content) {
    const int file = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (file < 0) {
        fixture_failed("write", path);
    }
    file_io_detail::write_all(file, content, path);
}

// The whole content of the file at `path`; "" and a failure of the test when it cannot be read.
inline std::string read_file(const std::filesystem::path& path) {
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) {
        ADD_FAILURE() << "cannot read " << path.string() << ": " << std::strerror(errno);
        return "";
    }
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(file, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            ADD_FAILURE() << "cannot read " << path.string() << ": " << std::strerror(errno);
            break;
        }
        if (got == 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
    close(file);
    return text;
}

// Everything written to `file` from its start, whatever its offset.
inline std::string read_stream(std::FILE* file) {
    std::fflush(file);
    std::string text;
    char buffer[65536];
    for (ssize_t got;
         (got = pread(fileno(file), buffer, sizeof buffer, static_cast<off_t>(text.size()))) > 0;) {
        text.append(buffer, static_cast<std::size_t>(got));
    }
    return text;
}
