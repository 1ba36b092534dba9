// SPDX-License-Identifier: MIT
// program_runner.h -- runs a built program in a folder with piped answers, as a user would.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct program_run {
    std::string output;  // everything the program printed on standard output
    int status = -1;     // its exit status, or -1 when it did not exit normally
    std::string errors;  // everything it printed on standard error, when that was captured
    int signal = 0;      // the signal that ended it, or 0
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

// Where the program's standard output goes.
enum class output_kind {
    captured,     // a file, read back into program_run::output
    closed,       // descriptor 1 is closed
    to_path,      // the file at run_setup::output_path, such as /dev/full
    broken_pipe,  // a pipe whose reading end is already closed
};

struct run_setup {
    std::vector<std::string> arguments;               // after the program's name
    std::optional<std::string> answers;               // standard input; nullopt: it is closed
    std::optional<std::filesystem::path> input_path;  // standard input read from this path instead
    output_kind output = output_kind::captured;
    std::filesystem::path output_path;  // for output_kind::to_path
    bool capture_errors = true;         // false: standard error is the test's own
    bool ignore_sigpipe = false;
    // A limit on the size of the files the program writes, with SIGXFSZ ignored, so that a
    // write past it fails as on a full disk. Every run has one, so that a fault that makes a
    // program write without end (into its own input, say) fails the test in seconds instead of
    // filling the disk; nullopt lifts it, for the one test that writes gigabytes on purpose.
    std::optional<rlim_t> file_size_limit = default_file_size_limit;
    // Variables set (or, with no value, removed) in the program's environment: TMPDIR, LC_ALL.
    std::vector<std::pair<std::string, std::optional<std::string>>> environment;
    // The user and group the program runs as, where the test may switch (it is root).
    std::optional<uid_t> user;

    static constexpr rlim_t default_file_size_limit = rlim_t{512} << 20;
};

// Ends a child that cannot be set up for its run, saying which step failed and why on the
// test's own standard error, so that a failed fixture never passes for a failed program.
[[noreturn]] inline void setup_failed(const char* step, const char* path) {
    const std::string line = std::string("cannot set up the run: ") + step + " " + path + ": " +
                             std::strerror(errno) + "\n";
    [[maybe_unused]] const ssize_t ignored = write(STDERR_FILENO, line.data(), line.size());
    _exit(126);
}

// A program started in a folder, killed at the end of the handle's life if still running.
class program_process {
  public:
    program_process(const std::filesystem::path& program, const std::filesystem::path& dir,
                    const run_setup& setup)
        : in_(std::tmpfile()), out_(std::tmpfile()), err_(std::tmpfile()) {
        if (setup.answers) {
            std::fwrite(setup.answers->data(), 1, setup.answers->size(), in_);
        }
        std::fflush(in_);
        std::rewind(in_);
        int unread[2] = {-1, -1};
        if (setup.output == output_kind::broken_pipe && pipe(unread) == 0) {
            close(unread[0]);
        }
        pid_ = fork();
        if (pid_ == 0) {
            enter_child(program, dir, setup, unread[1]);
        }
        if (unread[1] >= 0) {
            close(unread[1]);
        }
    }
    ~program_process() {
        if (pid_ > 0 && !reaped_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        std::fclose(in_);
        std::fclose(out_);
        std::fclose(err_);
    }
    program_process(const program_process&) = delete;
    program_process& operator=(const program_process&) = delete;

    pid_t pid() const { return pid_; }

    // True while the program has not ended (it is not reaped by asking).
    bool running() const {
        siginfo_t info{};
        return pid_ > 0 && !reaped_ &&
               waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
               info.si_pid == 0;
    }

    // What the program has printed on standard output so far, read without moving the offset
    // that it writes at.
    std::string output_so_far() const {
        std::string text;
        char buffer[4096];
        for (ssize_t got; (got = pread(fileno(out_), buffer, sizeof buffer,
                                       static_cast<off_t>(text.size()))) > 0;) {
            text.append(buffer, static_cast<std::size_t>(got));
        }
        return text;
    }

    // Waits for the program to end and gathers its run.
    program_run wait() {
        program_run run;
        int wait_status = 0;
        if (pid_ > 0 && waitpid(pid_, &wait_status, 0) == pid_) {
            reaped_ = true;
            if (WIFEXITED(wait_status)) {
                run.status = WEXITSTATUS(wait_status);
            } else if (WIFSIGNALED(wait_status)) {
                run.signal = WTERMSIG(wait_status);
            }
        }
        run.output = read_stream(out_);
        run.errors = read_stream(err_);
        return run;
    }

  private:
    [[noreturn]] void enter_child(const std::filesystem::path& program,
                                  const std::filesystem::path& dir, const run_setup& setup,
                                  int pipe_end) {
        // Kept for the messages of a set-up that fails after standard error is redirected.
        const int own_errors = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
        const auto fail = [&](const char* step, const char* path) {
            if (own_errors >= 0) {
                dup2(own_errors, STDERR_FILENO);
            }
            setup_failed(step, path);
        };
        if (chdir(dir.c_str()) != 0) {
            fail("chdir", dir.c_str());
        }
        if (setup.input_path) {
            const int file = open(setup.input_path->c_str(), O_RDONLY);
            if (file < 0 || dup2(file, STDIN_FILENO) < 0) {
                fail("open", setup.input_path->c_str());
            }
            close(file);
        } else if (setup.answers) {
            dup2(fileno(in_), STDIN_FILENO);
        } else {
            close(STDIN_FILENO);
        }
        switch (setup.output) {
            case output_kind::captured:
                dup2(fileno(out_), STDOUT_FILENO);
                break;
            case output_kind::closed:
                close(STDOUT_FILENO);
                break;
            case output_kind::to_path: {
                const int file = open(setup.output_path.c_str(), O_WRONLY);
                if (file < 0 || dup2(file, STDOUT_FILENO) < 0) {
                    fail("open", setup.output_path.c_str());
                }
                close(file);
                break;
            }
            case output_kind::broken_pipe:
                if (pipe_end < 0 || dup2(pipe_end, STDOUT_FILENO) < 0) {
                    fail("pipe", "for standard output");
                }
                close(pipe_end);
                break;
        }
        if (setup.capture_errors) {
            dup2(fileno(err_), STDERR_FILENO);
        }
        // The program meets the signals as a user's shell hands them over, whatever the test
        // runner was started with.
        for (const int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ}) {
            std::signal(signal_number, SIG_DFL);
        }
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        if (setup.ignore_sigpipe) {
            std::signal(SIGPIPE, SIG_IGN);
        }
        if (setup.file_size_limit) {
            const rlimit limit{*setup.file_size_limit, *setup.file_size_limit};
            std::signal(SIGXFSZ, SIG_IGN);
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
                fail("setrlimit", "RLIMIT_FSIZE");
            }
        }
        for (const auto& [name, value] : setup.environment) {
            if ((value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str())) != 0) {
                fail("setenv", name.c_str());
            }
        }
        if (setup.user &&
            (setgroups(0, nullptr) != 0 || setgid(*setup.user) != 0 || setuid(*setup.user) != 0)) {
            fail("setuid", std::to_string(*setup.user).c_str());
        }
        std::vector<char*> argv = {const_cast<char*>(program.c_str())};
        for (const std::string& argument : setup.arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        fail("execv", program.c_str());
        _exit(127);  // not reached: the lambda's end is setup_failed's
    }

    std::FILE* in_;
    std::FILE* out_;
    std::FILE* err_;
    pid_t pid_ = -1;
    bool reaped_ = false;
};

// Runs `program` in `dir` as `setup` says, and waits for it to end.
inline program_run run_program(const std::filesystem::path& program,
                               const std::filesystem::path& dir, const run_setup& setup) {
    program_process process(program, dir, setup);
    return process.wait();
}

// Runs `program` with no arguments in `dir`. Its standard input holds `answers`, or is closed
// when there are none; its standard error is the test's own.
inline program_run run_program(const std::filesystem::path& program,
                               const std::filesystem::path& dir,
                               const std::optional<std::string>& answers) {
    run_setup setup;
    setup.answers = answers;
    setup.capture_errors = false;
    return run_program(program, dir, setup);
}
