// SPDX-License-Identifier: MIT
// progress_display.cpp -- the progress display's text and its drawing thread.
#include "progress_display.h"

#include <pthread.h>

#include <algorithm>
#include <csignal>

#include "interrupt_cleanup.h"

namespace huffman {

namespace {

constexpr double bytes_per_mib = 1024.0 * 1024.0;

}  // namespace

std::string progress_line(const char* stage, std::uint64_t done, std::uint64_t total,
                          double seconds) {
    const double mib_done = static_cast<double>(done) / bytes_per_mib;
    const double rate = seconds > 0 ? mib_done / seconds : 0.0;
    char line[160];
    if (total == 0) {
        std::snprintf(line, sizeof line, "%s: %.1f MiB, %.1f MiB/s", stage, mib_done, rate);
    } else {
        const std::uint64_t percent = std::min(done, total) * 100 / total;
        std::snprintf(line, sizeof line, "%s: %3u%% of %.1f MiB, %.1f MiB/s", stage,
                      static_cast<unsigned>(percent), static_cast<double>(total) / bytes_per_mib,
                      rate);
    }
    return line;
}

progress_reporter::progress_reporter(std::FILE* out, const char* stage, std::uint64_t total,
                                     const progress_meter& meter)
    : out_(out), stage_(stage), total_(total), meter_(&meter), drawer_([this] {
          draw_until_stopped();
      }) {}

progress_reporter::~progress_reporter() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    drawer_.join();
}

void progress_reporter::draw_until_stopped() {
    // A reader of standard error that goes away must not end the run: in this thread a write
    // to it fails with EPIPE instead, and the drawing stops. The signal stays pending on this
    // thread alone and goes with it.
    sigset_t pipe_signal;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
    std::unique_lock lock(mutex_);
    const auto stopped = [this] { return stopping_; };
    if (wake_.wait_until(lock, start_ + progress_delay, stopped)) {
        return;
    }
    do {
        draw();
    } while (!broken_ && !wake_.wait_for(lock, progress_period, stopped));
    erase();
}

void progress_reporter::erase() {
    set_progress_width(0);
    if (drawn_width_ > 0 && !broken_) {
        std::fprintf(out_, "\r%*s\r", static_cast<int>(drawn_width_), "");
        std::fflush(out_);
    }
}

void progress_reporter::draw() {
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    const std::string line = progress_line(stage_, meter_->done(), total_, seconds);
    // Padded to the last line's width, so that a shorter line leaves nothing of a longer one.
    const int width = static_cast<int>(std::max(line.size(), drawn_width_));
    std::fprintf(out_, "\r%-*s", width, line.c_str());
    if (std::fflush(out_) != 0 || std::ferror(out_) != 0) {
        // Nobody reads the display any more, or it cannot be written: the run goes on
        // without it.
        broken_ = true;
        std::clearerr(out_);
        set_progress_width(0);
        return;
    }
    drawn_width_ = static_cast<std::size_t>(width);
    set_progress_width(width);
}

}  // namespace huffman
