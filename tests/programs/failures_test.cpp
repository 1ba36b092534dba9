// SPDX-License-Identifier: MIT
// failures_test.cpp -- both programs' failures as a user reads them, and the encoded text as a
// stream: the one line on standard error that says who failed and why, beside the dialogue's
// own "Failed to NAME"; the filter mode (-c, -o -); an encoded file that is a device, a FIFO or
// the process's own standard output; the spool of a stream in TMPDIR; names that would break a
// one-line message.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "fifos.h"
#include "program_runner.h"
#include "progress_text.h"
#include "test_files.h"

namespace fs = std::filesystem;

namespace {

const fs::path programs[] = {TREECODER_PATH, TABLECODER_PATH};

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
    write_file(folder / "IronHeel.txt", sample_text());
    arguments.emplace_back("IronHeel.txt");
    const program_run run = run_program(program, folder, with(arguments));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors, "");
    return {run.output, read_file(folder / "IronHeel.encoded.txt")};
}

// Standard input fed slowly through a pipe, three times the sample text over about a second,
// so that reading it outlasts the progress display's delay on any machine.
slow_feed sample_fed_slowly() {
    return {sample_text() + sample_text() + sample_text(), 40, std::chrono::milliseconds{25}};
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
        // A line after it that says what to do: only where the default text is missing.
        std::string hint{};
    } cases[] = {
        {"a missing input",
         {},
         [](const fs::path&) {},
         "IronHeel.txt",
         "No such file or directory",
         output_kind::captured,
         "run it in a folder that holds IronHeel.txt (examples/ has a sample), or name the "
         "text to code"},
        {"a missing input named",
         {"book.txt"},
         [](const fs::path&) {},
         "book.txt",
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
         [](const fs::path& f) { write_file(f / "IronHeel.txt", sample_text()); },
         "IronHeel.txt",
         "is the input itself"},
        {"the encoded file in a missing folder",
         {"-o", "missing/out.txt"},
         [](const fs::path& f) { write_file(f / "IronHeel.txt", sample_text()); },
         "missing/out.txt",
         "No such file or directory"},
        {"the encoded file a full device",
         {"-o", "/dev/full"},
         [](const fs::path& f) { write_file(f / "IronHeel.txt", sample_text()); },
         "/dev/full",
         "No space left on device"},
        {"a name with a line end and an escape",
         {"new\nline\x1b[1m.txt"},
         [](const fs::path&) {},
         "$'new\\nline\\033[1m.txt'",
         "No such file or directory"},
        {"a full standard output",
         {},
         [](const fs::path& f) { write_file(f / "IronHeel.txt", sample_text()); },
         "write error on standard output",
         "No space left on device",
         output_kind::to_path},
        {"a closed standard output",
         {},
         [](const fs::path& f) { write_file(f / "IronHeel.txt", sample_text()); },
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
            const std::string hint = c.hint.empty()
                                         ? ""
                                         : name_of(program()) + ": " + c.hint + "; see '" +
                                               name_of(program()) + " --help'\n";
            EXPECT_EQ(run.errors, name_of(program()) + ": " + c.who + ": " + c.why + "\n" + hint);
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
    write_file(dir() / "IronHeel.txt", sample_text());
    for (const std::vector<std::string>& spelling :
         {std::vector<std::string>{"-c"}, {"--stdout"}, {"-o", "-"}}) {
        // From a file named, from a pipe named '-', and, as gzip -c reads, from a pipe with no
        // INPUT at all.
        enum class source { file, dash, nothing };
        for (const source from : {source::file, source::dash, source::nothing}) {
            const bool from_pipe = from != source::file;
            SCOPED_TRACE(spelling.back() + (from == source::file   ? ", from a file"
                                            : from == source::dash ? ", from a pipe as -"
                                                                   : ", from a pipe, no INPUT"));
            std::vector<std::string> arguments = spelling;
            if (from != source::nothing) {
                arguments.emplace_back(from_pipe ? "-" : "IronHeel.txt");
            }
            run_setup setup = with(arguments, std::nullopt);
            setup.feed = slow_feed{sample_text()};  // a pipe, read once
            // With no INPUT, in a folder without IronHeel.txt: only standard input has the text.
            const fs::path folder = from == source::nothing ? dir() / "bare" : dir();
            fs::create_directories(folder);
            const program_run run = run_program(program(), folder, setup);
            EXPECT_EQ(run.status, 0);
            EXPECT_EQ(run.errors, "");
            EXPECT_TRUE(run.output == ordinary.encoded) << "another text on standard output";
            EXPECT_FALSE(fs::exists(dir() / "IronHeel.encoded.txt"));
            EXPECT_FALSE(fs::exists(dir() / "-"));
        }
    }
}

TEST_P(failures, filter_mode_refuses_its_input_as_standard_output_and_a_failed_one) {
    write_file(dir() / "IronHeel.txt", sample_text());
    const struct {
        const char* name;
        output_kind output;
        fs::path path;
        std::string error;
    } cases[] = {
        {"standard output the input", output_kind::to_path, dir() / "IronHeel.txt",
         "standard output: is the input itself"},
        {"a full standard output", output_kind::to_path, "/dev/full",
         "write error on standard output: No space left on device"},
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
        EXPECT_EQ(read_file(dir() / "IronHeel.txt"), sample_text());
    }
}

// An encoded file that cannot be read back is written once as a stream, and answer 2 echoes
// and decodes the encoding of the run without reading it back: a device, a FIFO, or the
// process's own standard output, which is never written over from its start.
TEST_P(failures, a_stream_as_the_encoded_file_is_written_once_and_never_read_back) {
    const ordinary_run ordinary = run_ordinarily(program(), dir() / "ordinary", {"-qa2", "-y"});
    write_file(dir() / "IronHeel.txt", sample_text());

    const program_run to_null =
        run_program(program(), dir(), with({"-qa2", "-y", "-o", "/dev/null", "IronHeel.txt"}));
    EXPECT_EQ(to_null.status, 0);
    EXPECT_EQ(to_null.errors, "");
    EXPECT_EQ(to_null.output, ordinary.output);

    ASSERT_EQ(mkfifo((dir() / "fifo").c_str(), 0644), 0) << std::strerror(errno);
    fifo_reader reader(dir() / "fifo");
    const program_run to_fifo =
        run_program(program(), dir(), with({"-qa2", "-y", "-o", "fifo", "IronHeel.txt"}));
    EXPECT_EQ(to_fifo.status, 0);
    EXPECT_EQ(to_fifo.output, ordinary.output);
    EXPECT_TRUE(reader.received() == ordinary.encoded);

    // `>> run.log`: the log's earlier lines stay, the encoded text and the dialogue follow.
    const std::string earlier = "an earlier line of the log\n";
    write_file(dir() / "run.log", earlier);
    run_setup to_log = with({"-qa2", "-y", "-o", "/dev/stdout", "IronHeel.txt"});
    to_log.input_path = "/dev/null";
    to_log.output = output_kind::appended;
    to_log.output_path = dir() / "run.log";
    to_log.error_output = output_kind::to_path;
    to_log.error_path = "/dev/null";
    const program_run appended = run_program(program(), dir(), to_log);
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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        run_setup setup = with(c.arguments, c.answers);
        setup.file_size_limit = c.limit;
        setup.environment = {{"TMPDIR", c.tmpdir}};
        const program_run run = run_program(program(), dir(), setup);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.errors, name_of(program()) + ": " + c.error + "\n");
        EXPECT_FALSE(fs::exists(dir() / "x"));
        EXPECT_TRUE(fs::is_empty(spool));
    }
}

// A progress display whose reader goes away stops drawing; the run goes on to its end.
TEST_P(failures, a_progress_display_nobody_reads_does_not_end_the_run) {
    const ordinary_run ordinary = run_ordinarily(program(), dir() / "ordinary", {"-qa1"});
    run_setup setup = with({"--progress", "-a1", "-o", "IronHeel.encoded.txt", "-"});
    setup.feed = sample_fed_slowly();
    setup.error_output = output_kind::broken_pipe;
    const program_run run = run_program(program(), dir(), setup);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.output.ends_with("Compression rate: 51.168905\n"));
    EXPECT_EQ(read_file(dir() / "IronHeel.encoded.txt").size(), 3 * ordinary.encoded.size());
}

// Every signal whose default ends the process erases the progress line it finds drawn before
// the run ends by it, so that the shell's prompt starts on a clean line: an interrupt, and the
// rarer ones too (SIGIO, SIGSYS and the real-time signals).
TEST_P(failures, an_ending_signal_erases_the_progress_line) {
    for (const int signal_number : {SIGINT, SIGTERM, SIGIO, SIGSYS, SIGRTMIN + 3}) {
        SCOPED_TRACE(strsignal(signal_number));
        run_setup setup = with({"--progress", "-a1", "-o", "IronHeel.encoded.txt", "-"});
        setup.feed = sample_fed_slowly();
        setup.output = output_kind::to_path;
        setup.output_path = "/dev/null";
        // Once the line is drawn, while the program waits for the rest of its input.
        setup.signal = signal_plan{signal_number, std::nullopt, "\rReading standard input:"};
        const program_run run = run_program(program(), dir(), setup);
        EXPECT_EQ(run.signal, signal_number);
        const std::string& drawn = run.errors;
        const std::size_t last = drawn.rfind("\rReading standard input:");
        ASSERT_NE(last, std::string::npos) << drawn;
        const std::size_t width = drawn.find('\r', last + 1) - last - 1;
        EXPECT_EQ(drawn.substr(last + 1 + width), blanked(width));
        EXPECT_FALSE(fs::exists(dir() / "IronHeel.encoded.txt"));
    }
}

INSTANTIATE_TEST_SUITE_P(programs, failures, ::testing::ValuesIn(programs),
                         [](const auto& param_info) { return name_of(param_info.param); });

}  // namespace
