// SPDX-License-Identifier: MIT
// progress_meter_test.cpp -- the progress display's line, and its drawing and erasing.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "block_stream.h"
#include "file_io.h"
#include "progress_display.h"
#include "progress_text.h"

namespace {

using huffman::progress_line;
using huffman::progress_meter;
using huffman::progress_reporter;

constexpr std::uint64_t mib = std::uint64_t{1} << 20;

// The share is rounded down, so one byte short of 100 MiB still reads 99%, and it stops at 100%
// when more was done than the total, while the rate still counts all 150 MiB. A total of 0 leaves
// the share out and shows the amount done; 0 seconds give a rate of 0.0.
TEST(progress_line, shows_the_stage_the_share_and_the_rate) {
    const struct {
        std::uint64_t done, total;
        double seconds;
        const char* expected;
    } cases[] = {
        {0, 100 * mib, 0.5, "Encoding:   0% of 100.0 MiB, 0.0 MiB/s"},
        {50 * mib, 100 * mib, 2.0, "Encoding:  50% of 100.0 MiB, 25.0 MiB/s"},
        {100 * mib - 1, 100 * mib, 1.0, "Encoding:  99% of 100.0 MiB, 100.0 MiB/s"},
        {100 * mib, 100 * mib, 4.0, "Encoding: 100% of 100.0 MiB, 25.0 MiB/s"},
        {150 * mib, 100 * mib, 1.0, "Encoding: 100% of 100.0 MiB, 150.0 MiB/s"},  // file grew
        {3 * mib, 0, 2.0, "Encoding: 3.0 MiB, 1.5 MiB/s"},                        // size not known
        {3 * mib, 0, 0.0, "Encoding: 3.0 MiB, 0.0 MiB/s"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(progress_line("Encoding", c.done, c.total, c.seconds), c.expected)
            << c.done << " of " << c.total << " in " << c.seconds << " s";
    }
}

// What a reporter left on its stream.
std::string drawn(std::FILE* out) { return read_stream(out); }

TEST(progress_reporter, draws_nothing_for_a_stage_shorter_than_its_delay) {
    const huffman::unique_file out(std::tmpfile());
    progress_meter meter;
    {
        // The inner scope ends the reporter before the stream is read.
        const progress_reporter reporter(out.get(), "Counting", 10 * mib, meter);
        meter.add(10 * mib);
    }
    EXPECT_EQ(drawn(out.get()), "");
}

TEST(progress_reporter, redraws_a_long_stage_in_place_and_erases_it_at_its_end) {
    const huffman::unique_file out(std::tmpfile());
    progress_meter meter;
    {
        const progress_reporter reporter(out.get(), "Counting", 10 * mib, meter);
        // Added before the wait, so that the first line drawn already stands at 5 of 10 MiB, 50%.
        meter.add(5 * mib);
        std::this_thread::sleep_for(huffman::progress_delay + 3 * huffman::progress_period);
    }
    const std::string text = drawn(out.get());
    const std::string first = "\rCounting:  50% of 10.0 MiB, ";
    ASSERT_EQ(text.substr(0, first.size()), first) << text;
    // The search starts past the first line's text, which would otherwise match itself.
    EXPECT_NE(text.find("\rCounting:  50%", first.size()), std::string::npos) << "one redraw";
    // The end: back to the line's start, blanks over the widest line drawn, back again.
    const std::size_t erase = text.rfind('\r', text.size() - 2);
    // The two '\r' around the blanks are taken off: with `erase` at 40 and 30 blanks the size is
    // 72, and 72 - 2 - 40 = 30.
    const std::size_t widest = text.size() - 2 - erase;
    EXPECT_EQ(text.substr(erase), blanked(widest));
    // Less one for the leading '\r', which takes no column.
    EXPECT_GE(widest, first.size() - 1);
}

}  // namespace
