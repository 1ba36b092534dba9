// SPDX-License-Identifier: MIT
// parallel_programs_test.cpp -- both programs run with -j 2, 3, 4, 8 and 0 must print, write
// and exit byte for byte as they do with -j 1, on texts large enough to be cut into ranges.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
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
const char* const many_threads[] = {"2", "3", "4", "8", "0"};

// English-like text of `size` characters over every kind of byte, without 'J' and 'Z' but for
// a 'j' right at the first range boundary of two threads and a 'Z' as the last character.
std::string large_text(std::size_t size) {
    std::mt19937 random(11);
    const std::string common = "eeeettaaooiinnsshhrrddllu  ,.;:\n'QXK";
    std::string text(size, ' ');
    for (char& c : text) {
        c = random() % 97 == 0 ? static_cast<char>(random() % 256)
                               : common[random() % common.size()];
        if (c == 'J' || c == 'j' || c == 'Z' || c == 'z') {
            c = ' ';
        }
    }
    if (size > huffman::least_range_size) {
        text[huffman::least_range_size] = 'j';
    }
    text.back() = 'Z';
    return text;
}

// The Fibonacci counts give the space, the rarest symbol counted, the longest code (26 code
// characters); 3 MiB of full stops, which are not counted but coded as the space, follow. Every
// range past the first then codes each of its characters with that longest code: 26 times its
// size, the most any text can ask of the encoder's buffers.
std::string long_coded_text() { return fibonacci_text() + std::string(std::size_t{3} << 20, '.'); }

struct run_record {
    program_run run;
    std::string encoded;
};

// Runs `program` in `dir` with `options`, `-j threads` and the input IronHeel.txt, named or (with
// `from_stdin`) on standard input, after laying out `text` and the `stale` encoded file of an
// earlier run ("" for none); records the run and the encoded file.
run_record run_with(const fs::path& program, const fs::path& dir,
                    const std::vector<std::string>& options, const char* threads, bool from_stdin,
                    const std::string& text, const std::string& stale) {
    write_file(dir / "IronHeel.txt", text);
    fs::remove(dir / "IronHeel.encoded.txt");
    if (!stale.empty()) {
        write_file(dir / "IronHeel.encoded.txt", stale);
    }
    run_setup setup;
    setup.arguments = options;
    setup.arguments.insert(setup.arguments.end(), {"-j", threads});
    if (from_stdin) {
        setup.arguments.insert(setup.arguments.end(), {"-o", "IronHeel.encoded.txt", "-"});
        setup.input_path = dir / "IronHeel.txt";
    } else {
        setup.input_path = "/dev/null";
    }
    run_record record{run_program(program, dir, setup), ""};
    record.encoded = read_file(dir / "IronHeel.encoded.txt");
    return record;
}

struct parallel_case {
    const char* name;
    const std::string& text;
    std::string stale;  // the encoded file of an earlier run, or "" for none
    std::vector<bool> from_stdin;
};

// Each case, run by each program with each of `runs` of options, on every thread count, must
// end as the run on one thread does.
void expect_as_one_thread(const fs::path& dir, const std::vector<parallel_case>& cases,
                          const std::vector<std::vector<std::string>>& runs) {
    for (const parallel_case& c : cases) {
        for (const fs::path& program : programs) {
            for (const std::vector<std::string>& options : runs) {
                for (const bool from_stdin : c.from_stdin) {
                    const run_record one =
                        run_with(program, dir, options, "1", from_stdin, c.text, c.stale);
                    ASSERT_EQ(one.run.status, 0) << c.name << one.run.errors;
                    for (const char* threads : many_threads) {
                        const run_record many =
                            run_with(program, dir, options, threads, from_stdin, c.text, c.stale);
                        const std::string what =
                            std::string(c.name) + " with -j " + threads + " " + options.back() +
                            " " + program.filename().string() + (from_stdin ? " from stdin" : "");
                        EXPECT_EQ(many.run.signal, 0) << what;
                        EXPECT_EQ(many.run.status, one.run.status) << what;
                        EXPECT_EQ(many.run.errors, one.run.errors) << what;
                        // Not EXPECT_EQ: a difference of megabytes would be printed whole.
                        EXPECT_TRUE(many.run.output == one.run.output) << what;
                        EXPECT_TRUE(many.encoded == one.encoded) << what;
                    }
                }
            }
        }
    }
}

using parallel_programs = in_scratch_dir;

TEST_F(parallel_programs, print_and_write_as_one_thread_does) {
    const std::size_t large = 2 * huffman::least_range_size + 12345;
    const std::string large_longer = large_text(large);
    const std::string large_no_stale = large_text(large + 1);
    const std::string one_symbol(large, 'a');
    const std::string novel = large_text(100000);
    const std::string tiny = "Hi";
    const std::string empty;
    expect_as_one_thread(
        dir(),
        {
            {"large, stale file longer", large_longer, std::string(5 * large, 'x'), {false, true}},
            {"large, no stale file", large_no_stale, "", {false, true}},
            {"one symbol", one_symbol, "stale\n", {false, true}},
            {"a novel", novel, "", {false, true}},
            {"tiny", tiny, "", {false, true}},
            {"empty", empty, "stale\n", {false, true}},
        },
        {{"-q", "-a", "1"}, {"-q", "-a", "2", "-y"}, {"-a", "2", "-y"}});
}

// Answer 2 then y: the file encoded on many threads, echoed and decoded on many threads.
TEST_F(parallel_programs, code_megabytes_of_the_longest_code_as_one_thread_does) {
    const std::string text = long_coded_text();
    expect_as_one_thread(dir(), {{"the space's long code over 3 MiB", text, "", {false}}},
                         {{"-q", "-a", "2", "-y"}});
}

}  // namespace
