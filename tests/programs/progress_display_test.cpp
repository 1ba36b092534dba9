// SPDX-License-Identifier: MIT
// progress_display_test.cpp -- the progress display of the programs, with standard error on a
// pseudo-terminal, as a user at a terminal sees it.
//
// The input comes through a pipe that the test fills slowly, so that the first stage (reading
// standard input) outlasts the display's delay on any machine, however fast. Each run is
// compared with the same run whose standard error is a file: the display never shows there,
// and standard output and the encoded file must be the same byte for byte. One run shares the
// terminal between standard output and standard error, as a user's shell does, and reads the
// terminal slowly, so that echoing the encoded text outlasts the delay too: the display must
// then show only between lines of that text, and be erased, never drawn into it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "fifos.h"
#include "program_runner.h"
#include "progress_text.h"
#include "test_files.h"

namespace fs = std::filesystem;

namespace {

const fs::path treecoder = TREECODER_PATH;
constexpr int feed_pieces = 40;                      // of the sample text each
constexpr std::chrono::milliseconds feed_pause{25};  // 40 pieces: a stage of a second

// Where the run's standard error, and standard output, go.
enum class screen {
    none,         // both to files
    errors_only,  // standard error on the terminal, standard output to a file
    shared,       // both on the same terminal, which the test reads slowly
};

// How slowly the test reads a shared terminal: a run prints the echo of the encoded text (about
// 600 KiB here) at half a MiB/s at most, for a second or more, well past the display's delay.
constexpr std::size_t shared_read_size = 512;
constexpr std::chrono::milliseconds shared_read_pause{1};

struct terminal_run {
    std::string out;      // standard output
    std::string err;      // standard error, as the terminal (or the file) received it
    std::string encoded;  // the encoded file
    int status = -1;
};

// Runs treecoder in `dir` with `args`, INPUT '-' and the output "out.encoded.txt", its
// standard input fed slowly with `piece` again and again, its standard output and standard
// error where `where` says. On a shared terminal, `err` holds what the terminal received from
// both. With `slow_encoded_reader` the output is a FIFO that the test reads slowly, so that the
// encoding stage, too, outlasts the display's delay.
terminal_run run_fed(const fs::path& dir, const std::vector<std::string>& args,
                     const std::string& piece, screen where, bool slow_encoded_reader = false) {
    run_setup setup;
    setup.arguments = args;
    setup.arguments.insert(setup.arguments.end(), {"-o", "out.encoded.txt", "-"});
    std::string fed;
    for (int i = 0; i < feed_pieces; ++i) {
        fed += piece;
    }
    setup.feed = slow_feed{fed, feed_pieces, feed_pause};
    if (where != screen::none) {
        setup.error_output = output_kind::terminal;
    }
    if (where == screen::shared) {
        setup.output = output_kind::terminal;
        setup.terminal.read_size = shared_read_size;
        setup.terminal.read_pause = shared_read_pause;
    }
    const fs::path encoded_path = dir / "out.encoded.txt";
    std::optional<fifo_reader> encoded_reader;
    if (slow_encoded_reader) {
        fs::remove(encoded_path);
        if (mkfifo(encoded_path.c_str(), 0644) != 0) {
            fixture_failed("make the FIFO", encoded_path);
        }
        encoded_reader.emplace(encoded_path, 4096, std::chrono::milliseconds{5});
    }
    const program_run run = run_program(treecoder, dir, setup);
    terminal_run result;
    result.status = run.status;
    result.out = run.output;
    result.err = where == screen::none ? run.errors : run.terminal;
    result.encoded = encoded_reader ? encoded_reader->received() : read_file(encoded_path);
    return result;
}

// What a terminal shared by standard output and standard error received, taken apart.
struct shared_screen {
    std::string text;   // what is left once the displays are taken out
    int displays = 0;   // drawn and erased
    std::string fault;  // the first display drawn into a line, left standing, or garbled
};

// Standard output prints no '\r', so each '\r' starts a display: lines drawn over each other,
// then blanks over the last one and a '\r' back to the line's start.
shared_screen take_apart(const std::string& received) {
    // One line of the display: the stage, its share of a known size or the bytes of an unknown
    // one, and the rate, padded with blanks to the width of the line drawn before it.
    const std::regex display_line(
        R"([A-Z][a-z]+( [a-z]+)*: ( *[0-9]+% of )?[0-9]+\.[0-9] MiB, [0-9]+\.[0-9] MiB/s *)");
    shared_screen screen;
    for (std::size_t at = 0; at < received.size();) {
        const std::size_t display = received.find('\r', at);
        if (display == std::string::npos) {
            screen.text.append(received, at);
            break;
        }
        screen.text.append(received, at, display - at);
        if (!screen.text.empty() && screen.text.back() != '\n') {
            const std::size_t line = screen.text.rfind('\n') + 1;
            screen.fault = "a display drawn into a line, after \"" +
                           screen.text.substr(std::max(line, screen.text.size() - 80)) + "\"";
            return screen;
        }
        for (std::size_t line = display;;) {
            const std::size_t next = received.find('\r', line + 1);
            if (next == std::string::npos) {
                screen.fault = "a display left standing: " + received.substr(line + 1, 200);
                return screen;
            }
            const std::string drawn = received.substr(line + 1, next - line - 1);
            if (!drawn.empty() && drawn.find_first_not_of(' ') == std::string::npos) {
                at = next + 1;  // erased
                break;
            }
            if (!std::regex_match(drawn, display_line)) {
                screen.fault = "text run into a display: " + drawn.substr(0, 200);
                return screen;
            }
            line = next;
        }
        ++screen.displays;
    }
    return screen;
}

// Where two long texts first differ, for a message shorter than the texts.
std::string first_difference(const std::string& actual, const std::string& expected) {
    std::size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) {
        ++at;
    }
    return "at byte " + std::to_string(at) + ": \"" + actual.substr(at, 80) + "\" instead of \"" +
           expected.substr(at, 80) + "\"";
}

class progress_display_on_a_terminal : public in_scratch_dir {
  protected:
    const std::string& piece = sample_text();

    // The run with standard error on a file, which must show no progress at all.
    terminal_run reference(const std::vector<std::string>& args) {
        terminal_run run = run_fed(dir(), args, piece, screen::none);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.status, 0);
        return run;
    }
};

TEST_F(progress_display_on_a_terminal, shows_a_long_stage_and_erases_it_leaving_stdout_as_it_was) {
    const std::vector<std::string> args = {"-a", "2", "-y"};
    const terminal_run expected = reference(args);
    const terminal_run run = run_fed(dir(), args, piece, screen::errors_only);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, expected.out);
    EXPECT_EQ(run.encoded, expected.encoded);
    ASSERT_FALSE(expected.encoded.empty());
    const std::string first = "\rReading standard input: ";
    ASSERT_EQ(run.err.substr(0, first.size()), first) << run.err;
    EXPECT_NE(run.err.find(" MiB/s\r"), std::string::npos) << run.err;
    const std::size_t erase = run.err.rfind('\r', run.err.size() - 2);
    EXPECT_EQ(run.err.substr(erase), blanked(run.err.size() - 2 - erase))
        << "the display is erased at the stage's end: " << run.err;
}

TEST_F(progress_display_on_a_terminal, shared_with_stdout_shows_only_between_its_lines) {
    const std::vector<std::string> args = {"-a", "2", "-y"};
    const terminal_run expected = reference(args);
    ASSERT_EQ(expected.out.find('\r'), std::string::npos);
    const terminal_run run = run_fed(dir(), args, piece, screen::shared);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.encoded, expected.encoded);
    const shared_screen screen = take_apart(run.err);
    EXPECT_EQ(screen.fault, "");
    EXPECT_GE(screen.displays, 1) << "the slow input is shown reading";
    EXPECT_TRUE(screen.text == expected.out) << first_difference(screen.text, expected.out);
}

TEST_F(progress_display_on_a_terminal, shared_with_stdout_leaves_an_answered_prompt_alone) {
    // The answer comes with the command, so the menu's prompt stays the last line on the
    // terminal, unfinished, while the encoded file is written slowly.
    const std::vector<std::string> args = {"-a", "2", "-n"};
    const terminal_run expected = reference(args);
    const terminal_run run = run_fed(dir(), args, piece, screen::shared, true);
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.encoded == expected.encoded) << first_difference(run.encoded, expected.encoded);
    const shared_screen screen = take_apart(run.err);
    EXPECT_EQ(screen.fault, "");
    EXPECT_TRUE(screen.text == expected.out) << first_difference(screen.text, expected.out);
}

TEST_F(progress_display_on_a_terminal, is_left_out_when_the_run_says_so) {
    const struct {
        std::vector<std::string> args;
    } cases[] = {
        {{"-a", "1", "--no-progress"}},
        {{"-q", "-a", "1"}},
    };
    for (const auto& c : cases) {
        const terminal_run expected = reference(c.args);
        const terminal_run run = run_fed(dir(), c.args, piece, screen::errors_only);
        EXPECT_EQ(run.err, "") << c.args.front();
        EXPECT_EQ(run.out, expected.out) << c.args.front();
        EXPECT_EQ(run.encoded, expected.encoded) << c.args.front();
        EXPECT_EQ(run.status, 0) << c.args.front();
    }
}

TEST_F(progress_display_on_a_terminal, is_drawn_on_a_file_when_forced) {
    const std::vector<std::string> args = {"-a", "1", "--progress"};
    const terminal_run run = run_fed(dir(), args, piece, screen::none);
    EXPECT_EQ(run.err.substr(0, 25), "\rReading standard input: ") << run.err;
    EXPECT_EQ(run.err.back(), '\r');
    const terminal_run plain = reference({"-a", "1"});
    EXPECT_EQ(run.out, plain.out);
    EXPECT_EQ(run.encoded, plain.encoded);
}

}  // namespace
