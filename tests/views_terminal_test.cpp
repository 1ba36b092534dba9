// SPDX-License-Identifier: MIT
// views_terminal_test.cpp -- the text views on a terminal take the terminal's width: the same
// views, on a pseudo-terminal of a given width, as with that width asked for on a file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "command_runner.h"
#include "file_io.h"
#include "test_files.h"

namespace fs = std::filesystem;

namespace {

const std::string treecoder = TREECODER_PATH;

// What `arguments` print on a pseudo-terminal `columns` wide, its line ends as written ("\r\n"
// by the terminal's output processing) turned back into "\n".
std::string on_terminal(const fs::path& dir, std::vector<std::string> arguments,
                        unsigned short columns) {
    int master = -1;
    int terminal = -1;
    winsize size{};
    size.ws_row = 24;
    size.ws_col = columns;
    if (openpty(&master, &terminal, nullptr, nullptr, &size) != 0) {
        ADD_FAILURE() << "no pseudo-terminal";
        return "";
    }
    arguments.insert(arguments.begin(), treecoder);
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (std::string& word : arguments) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const int in = open("/dev/null", O_RDONLY);
        if (chdir(dir.c_str()) != 0 || in < 0) {
            _exit(126);
        }
        dup2(in, STDIN_FILENO);
        dup2(terminal, STDOUT_FILENO);
        closefrom(STDERR_FILENO + 1);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(terminal);
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = read(master, buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<std::size_t>(got));
    }
    close(master);
    int wait_status = 0;
    EXPECT_EQ(waitpid(child, &wait_status, 0), child);
    EXPECT_TRUE(WIFEXITED(wait_status) && WEXITSTATUS(wait_status) == 0);
    std::string lines;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (!(text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n')) {
            lines += text[at];
        }
    }
    return lines;
}

using views_on_a_terminal = in_scratch_dir;

TEST_F(views_on_a_terminal, take_the_terminals_width_unless_one_is_asked_for) {
    write_file(dir() / "input.txt", read_file(fs::path(SAMPLE_DIR) / "IronHeel.txt"));
    const auto on_file = [&](const std::vector<std::string>& arguments) {
        std::vector<std::string> command = {treecoder};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return run_command(command, dir()).out;
    };
    for (const unsigned short columns : {std::uint16_t{60}, std::uint16_t{120}}) {
        const std::string width = "--width=" + std::to_string(columns);
        EXPECT_EQ(on_terminal(dir(), {"--trace", "--tree", "input.txt"}, columns),
                  on_file({"--trace", "--tree", width, "input.txt"}))
            << columns;
    }
    // A terminal narrower than the narrowest width gets that width, and wraps the rest itself.
    EXPECT_EQ(on_terminal(dir(), {"--trace", "input.txt"}, 30),
              on_file({"--trace", "--width=40", "input.txt"}));
    // --width wins over the terminal's.
    EXPECT_EQ(on_terminal(dir(), {"--trace", "--width=90", "input.txt"}, 60),
              on_file({"--trace", "--width=90", "input.txt"}));
    // On a file, 80.
    EXPECT_EQ(on_file({"--trace", "input.txt"}), on_file({"--trace", "--width=80", "input.txt"}));
    EXPECT_NE(on_file({"--trace", "input.txt"}), on_file({"--trace", "--width=120", "input.txt"}));
}

}  // namespace
