// SPDX-License-Identifier: MIT
// fifos.h -- the far end of a FIFO that a program writes or reads, as a user's `cat fifo >
// file` or `cat file > fifo` would be, on a thread of the test's own.
#pragma once

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace fifo_detail {

// Joins `thread` once it is `done`. Until then, an end opened with `other_end` (the flags of the
// end the thread waits for) comes and leaves, again and again, which lets the thread go if it
// still waits in its open for a program that never came.
inline void join_once_done(const std::filesystem::path& fifo, int other_end,
                           const std::atomic<bool>& done, std::thread& thread) {
    while (!done) {
        const int end = open(fifo.c_str(), other_end | O_NONBLOCK | O_CLOEXEC);
        if (end >= 0) {
            close(end);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (thread.joinable()) {
        thread.join();
    }
}

}  // namespace fifo_detail

// Opens `fifo` for reading at once, and reads it to its end, `read_size` bytes at a time with
// `pause` after each: a slow reader holds the writer back, so that a stage that writes lasts
// as long as the test wants.
class fifo_reader {
  public:
    explicit fifo_reader(std::filesystem::path fifo, std::size_t read_size = 65536,
                         std::chrono::milliseconds pause = std::chrono::milliseconds{0})
        : fifo_(std::move(fifo)),
          thread_([this, read_size, pause] { read_all(read_size, pause); }) {}
    // A reader still waiting for a writer (the program never came, or not yet) is let go by a
    // writer that comes and leaves.
    ~fifo_reader() { join(); }
    fifo_reader(const fifo_reader&) = delete;
    fifo_reader& operator=(const fifo_reader&) = delete;

    // Everything read, once the writer has closed the FIFO.
    std::string received() {
        join();
        return received_;
    }

  private:
    void read_all(std::size_t read_size, std::chrono::milliseconds pause) {
        const int in = open(fifo_.c_str(), O_RDONLY | O_CLOEXEC);
        std::vector<char> buffer(std::max<std::size_t>(read_size, 1));
        for (ssize_t got; in >= 0 && ((got = read(in, buffer.data(), buffer.size())) > 0 ||
                                      (got < 0 && errno == EINTR));) {
            if (got > 0) {
                received_.append(buffer.data(), static_cast<std::size_t>(got));
                std::this_thread::sleep_for(pause);
            }
        }
        if (in >= 0) {
            close(in);
        }
        done_ = true;
    }

    void join() { fifo_detail::join_once_done(fifo_, O_WRONLY, done_, thread_); }

    std::filesystem::path fifo_;
    std::string received_;
    std::atomic<bool> done_{false};
    std::thread thread_;  // last: it starts once the members it uses are made
};

// Writes `text` to `fifo` once a reader opens it. A writer whose reader never came (the program
// ended first) is let go by a reader that comes and leaves, so that the test never hangs on it.
class fifo_writer {
  public:
    fifo_writer(std::filesystem::path fifo, std::string text)
        : fifo_(std::move(fifo)), text_(std::move(text)), thread_([this] { write_all(); }) {}
    ~fifo_writer() { join(); }
    fifo_writer(const fifo_writer&) = delete;
    fifo_writer& operator=(const fifo_writer&) = delete;

    // Why the text could not be written whole, once the writer is done; "" when it was.
    std::string failure() {
        join();
        return failure_;
    }

  private:
    void write_all() {
        // A reader that left must fail the write, not end the test.
        sigset_t pipe_signal;
        sigemptyset(&pipe_signal);
        sigaddset(&pipe_signal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
        const int out = open(fifo_.c_str(), O_WRONLY | O_CLOEXEC);
        for (std::size_t sent = 0; out >= 0 && sent < text_.size();) {
            const ssize_t wrote = write(out, text_.data() + sent, text_.size() - sent);
            if (wrote <= 0 && errno != EINTR) {
                failure_ = "cannot write " + fifo_.string() + ": " + std::strerror(errno);
                break;
            }
            sent += wrote > 0 ? static_cast<std::size_t>(wrote) : 0;
        }
        if (out < 0) {
            failure_ = "cannot open " + fifo_.string() + ": " + std::strerror(errno);
        } else {
            close(out);
        }
        done_ = true;
    }

    void join() { fifo_detail::join_once_done(fifo_, O_RDONLY, done_, thread_); }

    std::filesystem::path fifo_;
    std::string text_;
    std::string failure_;
    std::atomic<bool> done_{false};
    std::thread thread_;  // last: it starts once the members it uses are made
};
