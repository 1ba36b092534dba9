// SPDX-License-Identifier: MIT
// command_runner.h -- runs a command with arguments in a folder, feeding its standard input
// and keeping its standard output, its standard error and its exit status apart.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "program_runner.h"

struct command_run {
    std::string out;
    std::string err;
    int status = -1;  // the exit status, or -1 when the command did not exit normally
};

// Runs `arguments` (the program first, found by its path) in `dir` with `input` on its
// standard input.
inline command_run run_command(const std::vector<std::string>& arguments,
                               const std::filesystem::path& dir, const std::string& input = "") {
    run_setup setup;
    setup.arguments.assign(arguments.begin() + 1, arguments.end());
    setup.answers = input;
    const program_run run = run_program(arguments.front(), dir, setup);
    return {run.output, run.errors, run.status};
}
