// progress_display.cpp -- the progress display's text and its drawing thread.
#include "progress_display.h"

#include <algorithm>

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
    if (drawn_width_ > 0) {
        std::fprintf(out_, "\r%*s\r", static_cast<int>(drawn_width_), "");
        std::fflush(out_);
    }
}

void progress_reporter::draw_until_stopped() {
    std::unique_lock lock(mutex_);
    const auto stopped = [this] { return stopping_; };
    if (wake_.wait_until(lock, start_ + progress_delay, stopped)) {
        return;
    }
    do {
        draw();
    } while (!wake_.wait_for(lock, progress_period, stopped));
}

void progress_reporter::draw() {
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    const std::string line = progress_line(stage_, meter_->done(), total_, seconds);
    // Padded to the last line's width, so that a shorter line leaves nothing of a longer one.
    const int width = static_cast<int>(std::max(line.size(), drawn_width_));
    std::fprintf(out_, "\r%-*s", width, line.c_str());
    std::fflush(out_);
    drawn_width_ = static_cast<std::size_t>(width);
}

}  // namespace huffman
