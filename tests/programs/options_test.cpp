// SPDX-License-Identifier: MIT
// options_test.cpp -- both programs run with options, end to end, against the dialogue.
//
// The dialogue run with no arguments is the reference: a run that answers by option, or reads
// its text from elsewhere, must print and write what the dialogue prints and writes, less what
// the options leave out.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "fifos.h"
#include "program_runner.h"
#include "test_files.h"

namespace fs = std::filesystem;

namespace {

const fs::path programs[] = {TREECODER_PATH, TABLECODER_PATH};
const std::string hi = "Hi. Bye!\n";
const std::string dialogue_prompts[] = {
    "Choose an option (1 - Display all 6 arrays with compression rate, 2 - Display ciphered "
    "text): ",
    "Would you like to decrypt the ciphered text? (y/n): "};

run_setup with_arguments(std::vector<std::string> arguments,
                         std::optional<std::string> answers = std::nullopt) {
    run_setup setup;
    setup.arguments = std::move(arguments);
    setup.answers = std::move(answers);
    return setup;
}

// The dialogue's output without its progress lines and prompts: what -q leaves.
std::string results_of(std::string output) {
    for (const std::string& prompt : dialogue_prompts) {
        for (std::size_t at; (at = output.find(prompt)) != std::string::npos;) {
            output.erase(at, prompt.size());
        }
    }
    std::string results;
    std::size_t start = 0;
    for (std::size_t end; (end = output.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = output.substr(start, end + 1 - start);
        if (!line.ends_with("...\n")) {
            results += line;
        }
    }
    return results + output.substr(start);
}

// The dialogue on `text` as IronHeel.txt, in a folder of its own under `dir`.
struct dialogue_record {
    std::string output;
    std::string encoded;
};

dialogue_record dialogue(const fs::path& program, const fs::path& dir, const std::string& text,
                         const std::string& answers) {
    const fs::path folder = dir / "dialogue";
    fs::create_directories(folder);
    write_file(folder / "IronHeel.txt", text);
    const program_run run = run_program(program, folder, answers);
    EXPECT_EQ(run.status, 0);
    dialogue_record record{run.output, read_file(folder / "IronHeel.encoded.txt")};
    fs::remove_all(folder);
    return record;
}

class with_options : public in_scratch_dir, public ::testing::WithParamInterface<fs::path> {
  protected:
    const fs::path& program() const { return GetParam(); }
};

TEST_P(with_options, answers_by_option_give_the_dialogues_output) {
    const struct {
        std::vector<std::string> arguments;
        std::optional<std::string> answers;  // what is left to read on standard input
        const char* dialogue_answers;
        bool quiet;
    } cases[] = {
        {{"-a", "1"}, std::nullopt, "1\n", false},
        {{"--answer=2", "--decode"}, std::nullopt, "2\ny\n", false},
        {{"-a2", "-n"}, std::nullopt, "2\nn\n", false},
        {{"--answer", "2", "--no-decode"}, std::nullopt, "2\nn\n", false},
        {{"-qa1"}, std::nullopt, "1\n", true},
        {{"-q", "-a", "2", "-y"}, std::nullopt, "2\ny\n", true},
        {{"-qna2"}, std::nullopt, "2\nn\n", true},
        {{"-q"}, "1\n", "1\n", true},         // the menu still read, without its prompt
        {{"-y"}, "2\n", "2\ny\n", false},     // only the decoding question answered
        {{"-qn"}, "2\ny\n", "2\nn\n", true},  // the y on standard input is never read
    };
    for (const std::string& text :
         {hi, std::string("aAaAa"), std::string("Hello.World\n"), sample_text()}) {
        for (const auto& c : cases) {
            const dialogue_record expected = dialogue(program(), dir(), text, c.dialogue_answers);
            write_file(dir() / "book.txt", text);
            std::vector<std::string> arguments = c.arguments;
            arguments.emplace_back("book.txt");
            // Standard input holds only what the options leave to ask, or is closed.
            const program_run run =
                run_program(program(), dir(), with_arguments(arguments, c.answers));
            EXPECT_EQ(run.status, 0);
            EXPECT_EQ(run.errors, "");
            EXPECT_EQ(run.output, c.quiet ? results_of(expected.output) : expected.output)
                << c.dialogue_answers;
            EXPECT_EQ(read_file(dir() / "book.encoded.txt"), expected.encoded);
        }
    }
}

TEST_P(with_options, input_and_output_follow_the_paths_given) {
    const std::string& text = sample_text();
    const dialogue_record expected = dialogue(program(), dir(), text, "1\n");
    fs::create_directory(dir() / "ch");
    write_file(dir() / "ch" / "one.md", text);
    write_file(dir() / "notes", text);
    const struct {
        std::vector<std::string> arguments;
        const char* encoded;
    } cases[] = {
        {{"-qa1", "ch/one.md"}, "ch/one.encoded.txt"},
        {{"notes", "-qa1"}, "notes.encoded.txt"},
        {{"-qa1", "-o", "ch/bits", "notes"}, "ch/bits"},
        {{"-qa1", "--output=bits.txt", "--", "notes"}, "bits.txt"},
    };
    for (const auto& c : cases) {
        const program_run run = run_program(program(), dir(), with_arguments(c.arguments));
        EXPECT_EQ(run.status, 0) << c.encoded;
        EXPECT_EQ(run.output, results_of(expected.output)) << c.encoded;
        EXPECT_EQ(read_file(dir() / c.encoded), expected.encoded) << c.encoded;
    }
    EXPECT_FALSE(fs::exists(dir() / "IronHeel.encoded.txt"));
}

TEST_P(with_options, a_text_that_can_be_read_only_once_is_coded_whole) {
    const std::string& text = sample_text();
    const dialogue_record expected = dialogue(program(), dir(), text, "2\ny\n");
    // From standard input, a pipe.
    run_setup piped = with_arguments({"-qya2", "-o", "piped.txt", "-"});
    piped.feed = slow_feed{text};
    const program_run from_stdin = run_program(program(), dir(), piped);
    EXPECT_EQ(from_stdin.status, 0);
    EXPECT_EQ(from_stdin.output, results_of(expected.output));
    EXPECT_EQ(read_file(dir() / "piped.txt"), expected.encoded);
    // From a FIFO, which a second open could not read again.
    ASSERT_EQ(mkfifo((dir() / "book.txt").c_str(), 0600), 0) << std::strerror(errno);
    fifo_writer writer(dir() / "book.txt", text);
    const program_run from_fifo =
        run_program(program(), dir(), with_arguments({"-qya2", "book.txt"}));
    EXPECT_EQ(writer.failure(), "");
    EXPECT_EQ(from_fifo.status, 0);
    EXPECT_EQ(from_fifo.output, results_of(expected.output));
    EXPECT_EQ(read_file(dir() / "book.encoded.txt"), expected.encoded);
}

TEST_P(with_options, failures_name_the_files_as_given) {
    fs::create_directory(dir() / "ch");
    fs::create_directory(dir() / "folder");
    write_file(dir() / "ch" / "two.md", hi);
    fs::create_directory(dir() / "ch" / "two.encoded.txt");
    const struct {
        std::vector<std::string> arguments;
        std::optional<fs::path> input;  // standard input read from this path
        const char* error;              // quiet: the failure is on standard error alone
    } cases[] = {
        {{"-qa1", "ch/one.md"}, std::nullopt, "ch/one.md: No such file or directory\n"},
        {{"-qa1", "ch/two.md"}, std::nullopt, "ch/two.encoded.txt: Is a directory\n"},
        {{"-qa1", "-o", "x", "-"}, dir() / "folder", "standard input: Is a directory\n"},
        {{"-qa1", "-o", "ch/./two.md", "ch/two.md"},
         std::nullopt,
         "ch/./two.md: is the input itself\n"},
        // standard input copied once is still the user's file, never its own encoded file
        {{"-qa1", "-o", "ch/two.md", "-"},
         dir() / "ch" / "two.md",
         "ch/two.md: is the input itself\n"},
    };
    for (const auto& c : cases) {
        run_setup setup = with_arguments(c.arguments);
        setup.input_path = c.input;
        const program_run run = run_program(program(), dir(), setup);
        EXPECT_EQ(run.status, 1) << c.error;
        EXPECT_EQ(run.output.find("Failed to"), std::string::npos) << run.output;
        EXPECT_EQ(run.errors, program().filename().string() + ": " + c.error);
    }
    EXPECT_EQ(read_file(dir() / "ch" / "two.md"), hi);  // refused as its own encoded file
}

// The names in a folder, to see that a failed run left it as it was.
std::set<std::string> names_in(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        names.insert(entry.path().lexically_relative(dir).string());
    }
    return names;
}

TEST_P(with_options, usage_errors_end_with_status_2_before_any_file_is_touched) {
    write_file(dir() / "IronHeel.txt", hi);
    write_file(dir() / "IronHeel.encoded.txt", "stale");
    const std::set<std::string> before = names_in(dir());
    const std::string name = program().filename().string();
    const std::vector<std::string> errors[] = {
        {"-x"},         {"--bogus"}, {"-a"},
        {"-a", "3"},    {"-a", "x"}, {"one.txt", "two.txt"},
        {"-y", "-n"},   {"-"},       {"-a1", "-"},
        {"--tree=svg"}, {"-j", "x"}, {"-o"},
    };
    for (const std::vector<std::string>& arguments : errors) {
        const program_run run = run_program(program(), dir(), with_arguments(arguments, "1\n"));
        EXPECT_EQ(run.status, 2) << arguments[0];
        EXPECT_EQ(run.output, "") << arguments[0];
        EXPECT_TRUE(run.errors.starts_with(name + ": ")) << run.errors;
        EXPECT_TRUE(run.errors.ends_with(" (see '" + name + " --help')\n")) << run.errors;
        EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
        EXPECT_EQ(names_in(dir()), before);
        EXPECT_EQ(read_file(dir() / "IronHeel.encoded.txt"), "stale");
    }
}

// The lines of `text`, each without its '\n'; a last line without one is kept too.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    if (start < text.size()) {
        lines.push_back(text.substr(start));
    }
    return lines;
}

// The help fits a terminal of 80 columns, as GNU's coding standards ask, and is all printable
// ASCII, so that no tab or multibyte character widens a line on some terminal.
TEST_P(with_options, help_fits_79_columns_on_standard_output) {
    const std::string name = program().filename().string();
    for (const char* option : {"--help", "-h"}) {
        const program_run help = run_program(program(), dir(), with_arguments({option}));
        EXPECT_EQ(help.status, 0) << option;
        EXPECT_EQ(help.errors, "") << option;
        EXPECT_TRUE(help.output.starts_with("Usage: " + name + " [OPTION]... [INPUT]\n"));
        EXPECT_TRUE(help.output.ends_with("\n")) << option;
        for (const std::string& line : lines_of(help.output)) {
            EXPECT_LE(line.size(), 79U) << option << ": " << line;
            EXPECT_TRUE(
                std::all_of(line.begin(), line.end(), [](char c) { return c >= ' ' && c <= '~'; }))
                << option << ": " << line;
        }
    }
    EXPECT_FALSE(fs::exists(dir() / "IronHeel.encoded.txt"));
}

// The first line of LICENSE that names the holders, "Copyright (c) YEARS HOLDERS".
std::string licence_copyright_line() {
    for (const std::string& line : lines_of(read_file(LICENSE_PATH))) {
        if (line.starts_with("Copyright ")) {
            return line;
        }
    }
    return "";
}

// GNU's shape: "PROGRAM (PACKAGE) VERSION", the copyright of LICENSE, the licence and the
// warranty; tools such as help2man read the first line, so it is compared byte for byte.
TEST_P(with_options, version_names_program_package_copyright_and_licence) {
    const std::string name = program().filename().string();
    const program_run version = run_program(program(), dir(), with_arguments({"--version"}));
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.errors, "");
    const std::vector<std::string> lines = lines_of(version.output);
    ASSERT_EQ(lines.size(), 5U) << version.output;
    EXPECT_EQ(lines[0], name + " (huffman-coders) " + PROJECT_VERSION_TEXT);
    const std::string copyright = licence_copyright_line();
    ASSERT_TRUE(copyright.starts_with("Copyright (c) ")) << copyright;
    EXPECT_EQ(lines[1], "Copyright (C) " + copyright.substr(std::strlen("Copyright (c) ")));
    EXPECT_EQ(lines[2], "License MIT: <https://spdx.org/licenses/MIT.html>.");
    EXPECT_EQ(lines[3], "This is free software: you are free to change and redistribute it.");
    EXPECT_EQ(lines[4], "There is NO WARRANTY, to the extent permitted by law.");
    EXPECT_TRUE(version.output.ends_with("\n"));
    EXPECT_FALSE(fs::exists(dir() / "IronHeel.encoded.txt"));
}

INSTANTIATE_TEST_SUITE_P(programs, with_options, ::testing::ValuesIn(programs),
                         [](const ::testing::TestParamInfo<fs::path>& param) {
                             return param.param.filename().string();
                         });

}  // namespace
