// parallel_programs_test.cpp -- both programs run with -j 2, 3, 8 and 0 must print, write and
// exit byte for byte as they do with -j 1, on texts large enough to be cut into ranges.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "parallel_coder.h"
#include "test_files.h"

namespace fs = std::filesystem;

namespace {

const fs::path programs[] = {TREECODER_PATH, TABLECODER_PATH};

struct run_record {
    std::string output;
    std::string errors;
    std::string encoded;
    int status = -1;
};

// Runs `program` with `arguments` in `dir`, standard input from `input` (a file in `dir`, or
// empty for /dev/null), and records what it printed, the encoded file and the exit status.
run_record run_with(const fs::path& program, const fs::path& dir,
                    const std::vector<std::string>& arguments, const std::string& input) {
    const fs::path out_path = dir / "stdout";
    const fs::path err_path = dir / "stderr";
    const pid_t child = fork();
    if (child == 0) {
        const std::string in_path = input.empty() ? "/dev/null" : (dir / input).string();
        const int in = open(in_path.c_str(), O_RDONLY);
        const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (chdir(dir.c_str()) != 0 || in < 0 || out < 0 || err < 0) {
            _exit(126);
        }
        dup2(in, STDIN_FILENO);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    run_record run;
    int wait_status = 0;
    if (child > 0 && waitpid(child, &wait_status, 0) == child && WIFEXITED(wait_status)) {
        run.status = WEXITSTATUS(wait_status);
    }
    run.output = read_file(out_path);
    run.errors = read_file(err_path);
    run.encoded = read_file(dir / "IronHeel.encoded.txt");
    return run;
}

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

class parallel_programs : public in_scratch_dir {};

TEST_F(parallel_programs, print_and_write_as_one_thread_does) {
    const std::size_t large = 2 * huffman::least_range_size + 12345;
    const struct {
        const char* name;
        std::string text;
        std::string stale;  // the encoded file of an earlier run, or "" for none
    } cases[] = {
        {"large, stale file longer", large_text(large), std::string(5 * large, 'x')},
        {"large, no stale file", large_text(large + 1), ""},
        {"one symbol", std::string(large, 'a'), "stale\n"},
        {"a novel", large_text(100000), ""},
        {"tiny", "Hi", ""},
        {"empty", "", "stale\n"},
    };
    const std::vector<std::vector<std::string>> runs = {
        {"-q", "-a", "1"}, {"-q", "-a", "2", "-y"}, {"-a", "2", "-y"}};
    for (const auto& c : cases) {
        for (const fs::path& program : programs) {
            for (const std::vector<std::string>& options : runs) {
                const auto run = [&](const std::string& threads, bool from_stdin) {
                    write_file(dir() / "IronHeel.txt", c.text);
                    fs::remove(dir() / "IronHeel.encoded.txt");
                    if (!c.stale.empty()) {
                        write_file(dir() / "IronHeel.encoded.txt", c.stale);
                    }
                    std::vector<std::string> arguments = options;
                    arguments.insert(arguments.end(), {"-j", threads});
                    if (from_stdin) {
                        arguments.insert(arguments.end(), {"-o", "IronHeel.encoded.txt", "-"});
                    }
                    return run_with(program, dir(), arguments, from_stdin ? "IronHeel.txt" : "");
                };
                for (const bool from_stdin : {false, true}) {
                    const run_record one = run("1", from_stdin);
                    ASSERT_EQ(one.status, 0) << c.name << one.errors;
                    for (const char* threads : {"2", "3", "8", "0"}) {
                        const run_record many = run(threads, from_stdin);
                        const std::string what = std::string(c.name) + " with -j " + threads + " " +
                                                 options.back() + " " + program.filename().string();
                        EXPECT_EQ(many.status, one.status) << what;
                        EXPECT_EQ(many.errors, one.errors) << what;
                        EXPECT_TRUE(many.output == one.output) << what;
                        EXPECT_TRUE(many.encoded == one.encoded) << what;
                    }
                }
            }
        }
    }
}

}  // namespace
