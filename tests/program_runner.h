// program_runner.h -- runs a built program in a folder with piped answers, as a user would.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

struct program_run {
    std::string output;  // everything the program printed on standard output
    int status = -1;     // its exit status, or -1 when it did not exit normally
};

inline std::string read_stream(std::FILE* file) {
    std::rewind(file);
    std::string text;
    char buffer[65536];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
        text.append(buffer, got);
    }
    return text;
}

// Runs `program` with no arguments in `dir`. Its standard input holds `answers`, or is closed
// when there are none.
inline program_run run_program(const std::filesystem::path& program,
                               const std::filesystem::path& dir,
                               const std::optional<std::string>& answers) {
    std::FILE* const in = std::tmpfile();
    std::FILE* const out = std::tmpfile();
    if (answers) {
        std::fwrite(answers->data(), 1, answers->size(), in);
    }
    std::fflush(in);
    std::rewind(in);
    program_run run;
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(dir.c_str()) != 0) {
            _exit(126);
        }
        if (answers) {
            dup2(fileno(in), STDIN_FILENO);
        } else {
            close(STDIN_FILENO);
        }
        dup2(fileno(out), STDOUT_FILENO);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int wait_status = 0;
    if (child > 0 && waitpid(child, &wait_status, 0) == child && WIFEXITED(wait_status)) {
        run.status = WEXITSTATUS(wait_status);
    }
    run.output = read_stream(out);
    std::fclose(in);
    std::fclose(out);
    return run;
}
