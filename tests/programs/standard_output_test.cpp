// SPDX-License-Identifier: MIT
// standard_output_test.cpp -- a quiet run whose standard output fails at its last flush, or is
// closed from the start, must end with status 1 and one line on standard error.
//
// With -q nothing is printed before the results, and a small text's results fit in the stream's
// buffer: the first write to standard output is the flush at the end of the run, so a run that
// left that flush unchecked would end with status 0 and say nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "file_io.h"
#include "program_runner.h"
#include "test_files.h"

namespace fs = std::filesystem;

namespace {

const fs::path programs[] = {TREECODER_PATH, TABLECODER_PATH};
const std::string book = "Hi. Bye!\n";
const std::string older_encoded = "older encoded text\n";

using standard_output = in_scratch_dir;

TEST_F(standard_output, that_fails_or_is_closed_ends_the_run_with_status_1_and_one_line) {
    const struct {
        const char* name;
        const char* reason;  // of the line on standard error
        std::vector<std::string> options;
        output_kind output;
        bool encoded;  // the encoded file is written whole; false: the older one stays
    } cases[] = {
        {"answer 1 to /dev/full", "No space left on device", {"-qa1"}, output_kind::to_path, true},
        // The echo's flush is the first to fail: its reason, not the error flag a later check
        // would find.
        {"answer 2 to /dev/full",
         "No space left on device",
         {"-qa2", "-y"},
         output_kind::to_path,
         true},
        {"answer 1 closed", "Bad file descriptor", {"-qa1"}, output_kind::closed, false},
        {"answer 2 closed", "Bad file descriptor", {"-qa2", "-y"}, output_kind::closed, false},
    };
    for (const fs::path& program : programs) {
        const std::string name = program.filename().string();
        for (const auto& c : cases) {
            SCOPED_TRACE(name + ", " + c.name);
            write_file(dir() / "book.txt", book);
            write_file(dir() / "book.encoded.txt", older_encoded);
            run_setup healthy;
            healthy.arguments = c.options;
            healthy.arguments.emplace_back("book.txt");
            const program_run reference = run_program(program, dir(), healthy);
            ASSERT_EQ(reference.status, 0);
            ASSERT_FALSE(reference.output.empty());
            const std::string whole_encoded = read_file(dir() / "book.encoded.txt");
            write_file(dir() / "book.encoded.txt", older_encoded);

            run_setup failing = healthy;
            failing.output = c.output;
            failing.output_path = "/dev/full";
            const program_run run = run_program(program, dir(), failing);
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.signal, 0);
            EXPECT_EQ(run.errors, name + ": write error on standard output: " + c.reason + "\n");
            EXPECT_EQ(read_file(dir() / "book.encoded.txt"),
                      c.encoded ? whole_encoded : older_encoded);
            EXPECT_EQ(read_file(dir() / "book.txt"), book);
        }
    }
}

}  // namespace
