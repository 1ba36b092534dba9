// command_runner.h -- runs a command with arguments in a folder, feeding its standard input
// and keeping its standard output, its standard error and its exit status apart.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "memory_streams.h"

struct command_run {
    std::string out;
    std::string err;
    int status = -1;  // the exit status, or -1 when the command did not exit normally
};

inline std::string whole_stream(std::FILE* file) {
    std::rewind(file);
    std::string text;
    char buffer[65536];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
        text.append(buffer, got);
    }
    return text;
}

// Runs `arguments` (the program first, found by its path) in `dir` with `input` on its
// standard input.
inline command_run run_command(const std::vector<std::string>& arguments,
                               const std::filesystem::path& dir, const std::string& input = "") {
    const huffman::unique_file in(std::tmpfile());
    const huffman::unique_file out(std::tmpfile());
    const huffman::unique_file err(std::tmpfile());
    command_run run;
    if (!in || !out || !err || std::fwrite(input.data(), 1, input.size(), in.get()) != input.size() ||
        std::fflush(in.get()) != 0) {
        return run;
    }
    std::rewind(in.get());
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(dir.c_str()) != 0) {
            _exit(126);
        }
        dup2(fileno(in.get()), STDIN_FILENO);
        dup2(fileno(out.get()), STDOUT_FILENO);
        dup2(fileno(err.get()), STDERR_FILENO);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int wait_status = 0;
    if (child > 0 && waitpid(child, &wait_status, 0) == child && WIFEXITED(wait_status)) {
        run.status = WEXITSTATUS(wait_status);
    }
    run.out = whole_stream(out.get());
    run.err = whole_stream(err.get());
    return run;
}
