// SPDX-License-Identifier: MIT
// long_input_test.cpp -- both programs on an input of more than 2^28 characters.
//
// 315,000,000 characters take the plain bits past 2^31 and the coded bits past 2^32, which
// 32-bit counters would wrap. The text is one sentence repeated, so the table must be the
// table of a single sentence with every occurrence multiplied: the frequencies, and so the
// ranks, the codes and the rate, are quotients of the same integers scaled alike. Run with
// the label "long" (ctest --preset long); it writes about 3 GB.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include "program_runner.h"
#include "test_files.h"

namespace fs = std::filesystem;

namespace {

const std::string sentence = "The quick brown fox jumps over the lazy dog. ";
constexpr std::int64_t repeats = 7'000'000;

void write_repeated(const fs::path& path, std::int64_t times) {
    const std::int64_t per_piece = 100'000;
    std::string piece;
    for (std::int64_t i = 0; i < per_piece; ++i) {
        piece += sentence;
    }
    write_file(path, "");
    for (std::int64_t written = 0; written < times; written += per_piece) {
        append_file(path, times - written >= per_piece
                              ? piece
                              : piece.substr(0, static_cast<std::size_t>(times - written) *
                                                    sentence.size()));
    }
}

// The output of a run on one sentence, with every occurrence of the statistics table
// multiplied by `times`. A row keeps its other columns; the occurrence column is 10 wide.
std::string scaled(const std::string& output, std::int64_t times) {
    std::istringstream lines(output);
    std::string result;
    bool in_rows = false;
    for (std::string line; std::getline(lines, line);) {
        if (in_rows && line.rfind("Compression rate: ", 0) != 0) {
            const std::int64_t occurrence = std::stoll(line.substr(14, 10));
            char column[32];
            std::snprintf(column, sizeof column, "%-10" PRId64, occurrence * times);
            line = line.substr(0, 14) + column + line.substr(24);
        }
        in_rows = in_rows || line.find("Letter ASCII  Occurence") != std::string::npos;
        in_rows = in_rows && line.rfind("Compression rate: ", 0) != 0;
        result += line + "\n";
    }
    return result;
}

using long_input = in_scratch_dir;

TEST_F(long_input, counts_and_rate_stay_exact_past_2_to_the_28_characters) {
    const fs::path one = dir() / "one";
    const fs::path many = dir() / "many";
    fs::create_directory(one);
    fs::create_directory(many);
    write_repeated(one / "IronHeel.txt", 1);
    write_repeated(many / "IronHeel.txt", repeats);
    ASSERT_GT(fs::file_size(many / "IronHeel.txt"), std::uintmax_t{1} << 28);
    run_setup setup;
    setup.answers = "1\n";
    setup.capture_errors = false;
    setup.file_size_limit.reset();  // its encoded file is a few GB, on purpose
    for (const fs::path program : {TREECODER_PATH, TABLECODER_PATH}) {
        const program_run small = run_program(program, one, setup);
        const program_run large = run_program(program, many, setup);
        ASSERT_EQ(small.status, 0);
        EXPECT_EQ(large.status, 0) << program;
        EXPECT_EQ(large.output, scaled(small.output, repeats)) << program;
        EXPECT_EQ(fs::file_size(many / "IronHeel.encoded.txt"),
                  fs::file_size(one / "IronHeel.encoded.txt") * repeats)
            << program;
    }
}

}  // namespace
