// SPDX-License-Identifier: MIT
// views_terminal_test.cpp -- the text views on a terminal take the terminal's width: the same
// views, on a pseudo-terminal of a given width, as with that width asked for on a file.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "command_runner.h"
#include "program_runner.h"
#include "test_files.h"

namespace fs = std::filesystem;

namespace {

const std::string treecoder = TREECODER_PATH;

// What `arguments` print on a pseudo-terminal `columns` wide.
std::string on_terminal(const fs::path& dir, const std::vector<std::string>& arguments,
                        unsigned short columns) {
    run_setup setup;
    setup.arguments = arguments;
    setup.input_path = "/dev/null";
    setup.output = output_kind::terminal;
    setup.terminal.columns = columns;
    const program_run run = run_program(treecoder, dir, setup);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors, "");
    return run.terminal;
}

using views_on_a_terminal = in_scratch_dir;

TEST_F(views_on_a_terminal, take_the_terminals_width_unless_one_is_asked_for) {
    write_file(dir() / "input.txt", sample_text());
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
    // --width wins over the terminal's.
    EXPECT_EQ(on_terminal(dir(), {"--trace", "--width=90", "input.txt"}, 60),
              on_file({"--trace", "--width=90", "input.txt"}));
    // On a file, 80.
    EXPECT_EQ(on_file({"--trace", "input.txt"}), on_file({"--trace", "--width=80", "input.txt"}));
    EXPECT_NE(on_file({"--trace", "input.txt"}), on_file({"--trace", "--width=120", "input.txt"}));
}

}  // namespace
