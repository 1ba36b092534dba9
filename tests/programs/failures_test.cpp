// SPDX-License-Identifier: MIT
// failures_test.cpp -- both programs' failures as a user reads them, and the encoded text as a
// stream: the one line on standard error that says who failed and why, beside the dialogue's
// own "Failed to NAME"; the filter mode (-c, -o -); an encoded file that is a device, a FIFO or
// the process's own standard output; the spool of a stream in TMPDIR; names that would break a
// one-line message.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "program_runner.h"
#include "test_files.h"

namespace fs = std::filesystem;

namespace {

const fs::path programs[] = {TREECODER_PATH, TABLECODER_PATH};
const std::string sample = read_file(fs::path(SAMPLE_DIR) / "IronHeel.txt");

std::string name_of(const fs::path& program) { return program.filename().string(); }

run_setup with(std::vector<std::string> arguments, std::optional<std::string> answers = "") {
    run_setup setup;
    setup.arguments = std::move(arguments);
    setup.answers = std::move(answers);
    return setup;
}

// The encoded file and the output of an ordinary run on the sample text with `arguments`.
struct ordinary_run {
    std::string output;
    std::string encoded;
};

ordinary_run run_ordinarily(const fs::path& program, const fs::path& folder,
                            std::vector<std::string> arguments) {
    fs::create_directories(folder);
    write_file(folder / "IronHeel.txt", sample);
    arguments.emplace_back("IronHeel.txt");
    const program_run run = run_program(program, folder, with(arguments));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors, "");
    return {run.output, read_file(folder / "IronHeel.encoded.txt")};
}

// A program run with its three standard descriptors given as open descriptors, which the
// runner of the other tests cannot give: a file opened for appending, a pipe whose reader left.
struct raw_run {
    int status = -1;
    int signal = 0;
};

raw_run run_on_descriptors(const fs::path& program, const fs::path& dir,
                           const std::vector<std::string>& arguments, int in, int out, int err,
                           const std::string& slow_input = "", int signal_at_end = 0) {
    int feed[2] = {-1, -1};
    if (!slow_input.empty() && pipe(feed) != 0) {
        return {};
    }
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) {
            _exit(126);
        }
        dup2(feed[0] >= 0 ? feed[0] : in, STDIN_FILENO);
        if (feed[1] >= 0) {
            close(feed[1]);  // or the program would wait for itself to end the input
        }
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        for (const int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ, SIGIO, SIGSYS}) {
            std::signal(signal_number, SIG_DFL);
        }
        std::vector<char*> argv = {const_cast<char*>(program.c_str())};
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    if (feed[0] >= 0) {
        close(feed[0]);
        // A program that ends early must fail the feeding, not end the test.
        const auto previous = std::signal(SIGPIPE, SIG_IGN);
        // In pieces over about a second, so that the display has time to show.
        const std::size_t piece = slow_input.size() / 40 + 1;
        for (std::size_t at = 0; at < slow_input.size(); at += piece) {
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
            const std::size_t size = std::min(piece, slow_input.size() - at);
            if (write(feed[1], slow_input.data() + at, size) != static_cast<ssize_t>(size)) {
                break;
            }
        }
        if (signal_at_end != 0) {
            kill(pid, signal_at_end);  // while the program still waits for the rest
        }
        close(feed[1]);
        std::signal(SIGPIPE, previous);
    }
    raw_run run;
    int status = 0;
    if (waitpid(pid, &status, 0) == pid) {
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }
    return run;
}

class failures : public in_scratch_dir, public ::testing::WithParamInterface<fs::path> {
  protected:
    const fs::path& program() const { return GetParam(); }
};

// Each failure, with and without -q: the dialogue keeps its "Failed to NAME" line on standard
// output, -q leaves it out, and standard error carries "PROG: NAME: REASON" either way.
TEST_P(failures, say_who_and_why_on_standard_error) {
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        void (*prepare)(const fs::path& folder);
        std::string who;
        std::string why;
        output_kind output = output_kind::captured;
    } cases[] = {
        {"a missing input",
         {},
         [](const fs::path&) {},
         "IronHeel.txt",
         "No such file or directory"},
        {"an input that is a folder",
         {},
         [](const fs::path& f) { fs::create_directory(f / "IronHeel.txt"); },
         "IronHeel.txt",
         "Is a directory"},
        {"an input whose read fails",
         {"-o", "out.txt", "/proc/self/mem"},
         [](const fs::path&) {},
         "/proc/self/mem",
         "Input/output error"},
        {"the encoded file is the input",
         {"-o", "IronHeel.txt"},
         [](const fs::path& f) { write_file(f / "IronHeel.txt", sample); },
         "IronHeel.txt",
         "is the input itself"},
        {"the encoded file in a missing folder",
         {"-o", "missing/out.txt"},
         [](const fs::path& f) { write_file(f / "IronHeel.txt", sample); },
         "missing/out.txt",
         "No such file or directory"},
        {"the encoded file a full device",
         {"-o", "/dev/full"},
         [](const fs::path& f) { write_file(f / "IronHeel.txt", sample); },
         "/dev/full",
         "No space left on device"},
        {"a name with a line end and an escape",
         {"new\nline\x1b[1m.txt"},
         [](const fs::path&) {},
         "$'new\\nline\\033[1m.txt'",
         "No such file or directory"},
        {"a full standard output",
         {},
         [](const fs::path& f) { write_file(f / "IronHeel.txt", sample); },
         "write error on standard output",
         "No space left on device",
         output_kind::to_path},
        {"a closed standard output",
         {},
         [](const fs::path& f) { write_file(f / "IronHeel.txt", sample); },
         "write error on standard output",
         "Bad file descriptor",
         output_kind::closed},
    };
    for (const auto& c : cases) {
        for (const bool quiet : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (quiet ? ", -q" : ""));
            const fs::path folder = dir() / "run";
            fs::create_directory(folder);
            c.prepare(folder);
            std::vector<std::string> arguments = c.arguments;
            if (quiet) {
                arguments.insert(arguments.begin(), "-qa1");
            }
            run_setup setup = with(arguments, "1\n");
            setup.output = c.output;
            setup.output_path = "/dev/full";
            const program_run run = run_program(program(), folder, setup);
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.errors, name_of(program()) + ": " + c.who + ": " + c.why + "\n");
            const bool to_stdout = c.output != output_kind::captured;
            if (!to_stdout && !quiet) {
                EXPECT_TRUE(run.output.ends_with("Failed to " + c.who + "\n")) << run.output;
            }
            EXPECT_EQ(run.output.find("Failed to"),
                      quiet || to_stdout ? std::string::npos : run.output.rfind("Failed to"));
            fs::remove_all(folder);
        }
    }
}

// The dialogue's own lines of a failure stay as they always were, on standard output.
TEST_P(failures, leave_the_dialogue_as_it_was) {
    const bool table = name_of(program()) == "tablecoder";
    const std::string start =
        std::string(table ? "Initializing letters...\n" : "") + "Calculating occurences...\n";
    const program_run missing = run_program(program(), dir(), with({}, "1\n"));
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.output, start + "Failed to IronHeel.txt\n");
}

// The filter mode writes the encoded text alone, byte for byte the encoded file of an ordinary
// run, from a file and from a pipe, by either spelling.
TEST_P(failures, filter_mode_writes_the_encoded_text_alone) {
    const ordinary_run ordinary = run_ordinarily(program(), dir() / "ordinary", {"-qa1"});
    write_file(dir() / "IronHeel.txt", sample);
    for (const std::vector<std::string>& spelling :
         {std::vector<std::string>{"-c"}, {"--stdout"}, {"-o", "-"}}) {
        for (const bool from_pipe : {false, true}) {
            SCOPED_TRACE(spelling.back() + (from_pipe ? ", from a pipe" : ", from a file"));
            std::vector<std::string> arguments = spelling;
            arguments.emplace_back(from_pipe ? "-" : "IronHeel.txt");
            int feed[2];
            ASSERT_EQ(pipe(feed), 0);
            ASSERT_EQ(write(feed[1], sample.data(), sample.size()),
                      static_cast<ssize_t>(sample.size()));  // within a pipe's buffer
            close(feed[1]);
            run_setup setup = with(arguments, std::nullopt);
            setup.input_path = "/dev/fd/" + std::to_string(feed[0]);
            const program_run run = run_program(program(), dir(), setup);
            close(feed[0]);
            EXPECT_EQ(run.status, 0);
            EXPECT_EQ(run.errors, "");
            EXPECT_TRUE(run.output == ordinary.encoded) << "another text on standard output";
            EXPECT_FALSE(fs::exists(dir() / "IronHeel.encoded.txt"));
            EXPECT_FALSE(fs::exists(dir() / "-"));
        }
    }
}

TEST_P(failures, filter_mode_refuses_its_input_as_standard_output_and_a_failed_one) {
    write_file(dir() / "IronHeel.txt", sample);
    const struct {
        const char* name;
        output_kind output;
        fs::path path;
        std::string error;
    } cases[] = {
        {"standard output the input", output_kind::to_path, dir() / "IronHeel.txt",
         "standard output: is the input itself"},
        {"a full standard output", output_kind::to_path, "/dev/full",
         "standard output: No space left on device"},
        {"a closed standard output", output_kind::closed, "",
         "write error on standard output: Bad file descriptor"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        run_setup setup = with({"-c", "IronHeel.txt"});
        setup.output = c.output;
        setup.output_path = c.path;
        const program_run run = run_program(program(), dir(), setup);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.errors, name_of(program()) + ": " + c.error + "\n");
        EXPECT_EQ(read_file(dir() / "IronHeel.txt"), sample);
    }
}

// An encoded file that cannot be read back is written once as a stream, and answer 2 echoes
// and decodes the encoding of the run without reading it back: a device, a FIFO, or the
// process's own standard output, which is never written over from its start.
TEST_P(failures, a_stream_as_the_encoded_file_is_written_once_and_never_read_back) {
    const ordinary_run ordinary = run_ordinarily(program(), dir() / "ordinary", {"-qa2", "-y"});
    write_file(dir() / "IronHeel.txt", sample);

    const program_run to_null =
        run_program(program(), dir(), with({"-qa2", "-y", "-o", "/dev/null", "IronHeel.txt"}));
    EXPECT_EQ(to_null.status, 0);
    EXPECT_EQ(to_null.errors, "");
    EXPECT_EQ(to_null.output, ordinary.output);

    ASSERT_EQ(mkfifo((dir() / "fifo").c_str(), 0644), 0);
    const pid_t reader = fork();
    if (reader == 0) {
        const int in = open((dir() / "fifo").c_str(), O_RDONLY);
        const int out = open((dir() / "received").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        char buffer[65536];
        for (ssize_t got; (got = read(in, buffer, sizeof buffer)) > 0;) {
            if (write(out, buffer, static_cast<std::size_t>(got)) != got) {
                _exit(1);
            }
        }
        _exit(0);
    }
    const program_run to_fifo =
        run_program(program(), dir(), with({"-qa2", "-y", "-o", "fifo", "IronHeel.txt"}));
    waitpid(reader, nullptr, 0);
    EXPECT_EQ(to_fifo.status, 0);
    EXPECT_EQ(to_fifo.output, ordinary.output);
    EXPECT_TRUE(read_file(dir() / "received") == ordinary.encoded);

    // `>> run.log`: the log's earlier lines stay, the encoded text and the dialogue follow.
    const std::string earlier = "an earlier line of the log\n";
    write_file(dir() / "run.log", earlier);
    const int log = open((dir() / "run.log").c_str(), O_WRONLY | O_APPEND);
    const int none = open("/dev/null", O_RDWR);
    const raw_run appended = run_on_descriptors(
        program(), dir(), {"-qa2", "-y", "-o", "/dev/stdout", "IronHeel.txt"}, none, log, none);
    close(log);
    close(none);
    EXPECT_EQ(appended.status, 0);
    EXPECT_TRUE(read_file(dir() / "run.log") == earlier + ordinary.encoded + ordinary.output);
}

// A stream input is kept in TMPDIR; one that cannot be kept there, such as an endless one,
// ends the run with the folder and the reason named, and a closed standard input is no text.
TEST_P(failures, a_stream_input_that_cannot_be_kept_ends_the_run) {
    const fs::path spool = dir() / "spool";
    fs::create_directory(spool);
    const struct {
        const char* name;
        std::string tmpdir;
        std::vector<std::string> arguments;
        std::optional<std::string> answers;
        std::optional<rlim_t> limit;
        std::string error;
    } cases[] = {
        {"an endless input, a size limit",
         spool.string(),
         {"-qa1", "-o", "x", "/dev/zero"},
         "",
         rlim_t{1} << 20,
         "/dev/zero: cannot be stored in " + spool.string() + ": File too large"},
        {"a missing temporary folder",
         (dir() / "missing").string(),
         {"-qa1", "-o", "x", "-"},
         "ABC",
         std::nullopt,
         "standard input: cannot be stored in " + (dir() / "missing").string() +
             ": No such file or directory"},
        {"a closed standard input",
         spool.string(),
         {"-qa1", "-o", "x", "-"},
         std::nullopt,
         std::nullopt,
         "standard input: Bad file descriptor"},
    };
    const char* const previous = std::getenv("TMPDIR");
    const std::string kept = previous != nullptr ? previous : "";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setenv("TMPDIR", c.tmpdir.c_str(), 1);
        run_setup setup = with(c.arguments, c.answers);
        setup.file_size_limit = c.limit;
        const program_run run = run_program(program(), dir(), setup);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.errors, name_of(program()) + ": " + c.error + "\n");
        EXPECT_FALSE(fs::exists(dir() / "x"));
        EXPECT_TRUE(fs::is_empty(spool));
    }
    if (previous != nullptr) {
        setenv("TMPDIR", kept.c_str(), 1);
    } else {
        unsetenv("TMPDIR");
    }
}

// A progress display whose reader goes away stops drawing; the run goes on to its end.
TEST_P(failures, a_progress_display_nobody_reads_does_not_end_the_run) {
    const ordinary_run ordinary = run_ordinarily(program(), dir() / "ordinary", {"-qa1"});
    int unread[2];
    ASSERT_EQ(pipe(unread), 0);
    close(unread[0]);
    const fs::path out = dir() / "out.txt";
    const int output = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const raw_run run = run_on_descriptors(program(), dir(),
                                           {"--progress", "-a1", "-o", "IronHeel.encoded.txt", "-"},
                                           -1, output, unread[1], sample + sample + sample);
    close(output);
    close(unread[1]);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(read_file(out).ends_with("Compression rate: 51.168905\n"));
    EXPECT_EQ(read_file(dir() / "IronHeel.encoded.txt").size(), 3 * ordinary.encoded.size());
}

// An interrupt erases the progress line it finds drawn, so that the shell's prompt starts on a
// clean line.
// Every signal whose default ends the process erases the progress line before the run ends by
// it, the rarer ones too: SIGIO, SIGSYS and the real-time signals.
TEST_P(failures, an_ending_signal_erases_the_progress_line) {
    for (const int signal_number : {SIGINT, SIGTERM, SIGIO, SIGSYS, SIGRTMIN + 3}) {
        SCOPED_TRACE(strsignal(signal_number));
        const fs::path err = dir() / "err.txt";
        const int errors = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int none = open("/dev/null", O_RDWR);
        const raw_run run = run_on_descriptors(
            program(), dir(), {"--progress", "-a1", "-o", "IronHeel.encoded.txt", "-"}, -1, none,
            errors, sample + sample + sample, signal_number);
        close(errors);
        close(none);
        EXPECT_EQ(run.signal, signal_number);
        const std::string drawn = read_file(err);
        const std::size_t last = drawn.rfind("\rReading standard input:");
        ASSERT_NE(last, std::string::npos) << drawn;
        const std::size_t width = drawn.find('\r', last + 1) - last - 1;
        EXPECT_EQ(drawn.substr(last + 1 + width),
                  std::string("\r").append(width, ' ').append("\r"));
        EXPECT_FALSE(fs::exists(dir() / "IronHeel.encoded.txt"));
    }
}

INSTANTIATE_TEST_SUITE_P(programs, failures, ::testing::ValuesIn(programs),
                         [](const auto& param_info) { return name_of(param_info.param); });

}  // namespace
