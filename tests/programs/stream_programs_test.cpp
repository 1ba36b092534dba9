// SPDX-License-Identifier: MIT
// stream_programs_test.cpp -- both programs writing the encoded text to a stream, which takes it
// in file order only, on every thread count: the filter (-c) and answer 2 onto standard output
// print byte for byte what one thread prints, and the filter prints the very file that a run
// into a new file (written at offsets) leaves, on texts whose long codes cross every boundary.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "file_io.h"
#include "parallel_coder.h"
#include "program_runner.h"
#include "test_files.h"
#include "test_texts.h"

namespace fs = std::filesystem;

namespace {

const fs::path programs[] = {TREECODER_PATH, TABLECODER_PATH};

using stream_programs = in_scratch_dir;

TEST_F(stream_programs, print_in_file_order_on_every_thread_count) {
    // The space's code 26 characters long on every character past the first half megabyte, its
    // codes overflowing every buffer of a unit, just past the two ranges of two threads; and
    // text of every kind of byte past them.
    const std::string kinds = "Etaoin shrdlu, cmfwyp; vbgkqjxz: 0123456789!\n\xe9";
    std::string mixed;
    for (std::size_t k = 0; mixed.size() < 2 * huffman::least_range_size + 4321; ++k) {
        mixed += kinds[k * 7 % kinds.size()];
    }
    const std::vector<std::string> filter = {"-c"};
    const std::vector<std::string> answer_2 = {"-q", "-a", "2", "-y", "-o", "/dev/stdout"};
    const struct {
        const char* name;
        std::string text;
        std::vector<std::vector<std::string>> runs;
    } texts[] = {
        {"long codes",
         fibonacci_text() + std::string(2 * huffman::least_range_size - 500000, '.'),
         {filter}},
        {"mixed", mixed, {filter, answer_2}},
    };
    for (const auto& t : texts) {
        write_file(dir() / "IronHeel.txt", t.text);
        for (const fs::path& program : programs) {
            // The file of a run into a new file, on one thread.
            fs::remove(dir() / "IronHeel.encoded.txt");
            run_setup setup;
            setup.arguments = {"-q", "-a", "1", "-j", "1", "IronHeel.txt"};
            ASSERT_EQ(run_program(program, dir(), setup).status, 0) << t.name;
            const std::string file = read_file(dir() / "IronHeel.encoded.txt");
            for (const std::vector<std::string>& options : t.runs) {
                std::string one_thread;
                for (const char* threads : {"1", "2", "4", "0"}) {
                    const std::string what = std::string(t.name) + ", " +
                                             program.filename().string() + " " + options.front() +
                                             " -j " + threads;
                    setup.arguments = options;
                    setup.arguments.insert(setup.arguments.end(), {"-j", threads, "IronHeel.txt"});
                    const program_run run = run_program(program, dir(), setup);
                    EXPECT_EQ(run.status, 0) << what << run.errors;
                    EXPECT_EQ(run.errors, "") << what;
                    if (options.front() == "-c") {
                        EXPECT_TRUE(run.output == file) << what;
                    }
                    if (one_thread.empty()) {
                        one_thread = run.output;
                    }
                    EXPECT_TRUE(run.output == one_thread) << what;
                }
            }
        }
    }
}

}  // namespace
