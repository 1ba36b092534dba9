// SPDX-License-Identifier: MIT
// progress_display.h -- the progress of a long stage, drawn on standard error.
//
// The coding loops add what they finish to a progress_meter. A progress_reporter draws that
// count from a thread of its own a few times a second, so that no loop ever waits on a
// terminal. The display is the one zstd and pv show: a single line redrawn in place with '\r',
// left out for a stage too short to be worth watching, and erased when the stage ends so that
// whatever is printed next starts on a clean line. A signal that ends the run erases it too
// (interrupt_cleanup.h); a display whose reader went away stops drawing, and the run goes on.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

#include "progress_meter.h"

namespace huffman {

// A stage that ends within this time shows nothing: a line that flashes and vanishes is noise.
constexpr std::chrono::milliseconds progress_delay{500};
// Five redraws a second read as smooth and cost the terminal nothing.
constexpr std::chrono::milliseconds progress_period{200};

// The text of the display for `done` of `total` bytes after `seconds`: the stage, the share
// done (or, when `total` is 0 for a size not known, the bytes done) and the rate in MiB/s.
// The share never passes 100 %, even for a file that grew while it was read.
std::string progress_line(const char* stage, std::uint64_t done, std::uint64_t total,
                          double seconds);

// Draws `meter` on `out` while it lives, as the progress of `stage` over `total` bytes (0 when
// not known): first after progress_delay, then every progress_period. Its end stops the
// drawing thread and erases the line, if one was drawn, leaving the cursor where the line
// began. `meter` must outlive it.
class progress_reporter {
  public:
    progress_reporter(std::FILE* out, const char* stage, std::uint64_t total,
                      const progress_meter& meter);
    ~progress_reporter();
    progress_reporter(const progress_reporter&) = delete;
    progress_reporter& operator=(const progress_reporter&) = delete;

  private:
    void draw_until_stopped();
    void draw();
    void erase();

    std::FILE* out_;
    const char* stage_;
    std::uint64_t total_;
    const progress_meter* meter_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::size_t drawn_width_ = 0;  // of the line on the screen; 0 when none was drawn
    // A flag under the lock ends the drawing, rather than the thread's stop token: the waits of
    // condition_variable_any that take a stop token are missing from some C++20 libraries,
    // among them the libc++ of the WebAssembly build.
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;  // guarded by mutex_
    bool broken_ = false;    // the display failed to be written; only the drawer reads it
    std::jthread drawer_;    // last, so that it starts once every member it reads is set
};

}  // namespace huffman
