// SPDX-License-Identifier: MIT
// program_runner.h -- runs a built program in a folder as a user's shell would start it, with
// its standard streams where the test says, and gathers what it printed and how it ended.
//
// Every end-to-end test starts its programs here. Standard input holds text from memory, or is
// a file, a pipe that the test fills slowly or by hand, or closed. Standard output and standard
// error each are captured, closed, a file at a path (written or appended to), a pipe nobody
// reads, or a pseudo-terminal of a given size that the test reads as slowly as it says (one
// terminal, shared, when both go there, as at a user's prompt). A signal can be sent at a
// chosen moment; limits, the environment and the user are set as asked; every other descriptor
// of the test is closed. The program meets every signal at its default, whatever the test was
// started with.
//
// A run that cannot be set up never passes for a failed program: a fixture of the runner's own
// that cannot be made ends the test with its path and reason (file_io.h), and a child that
// fails a step before the program starts ends the test with that step, its path and the reason.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pthread.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "file_io.h"

struct program_run {
    std::string output;    // everything the program printed on standard output, when captured
    int status = -1;       // its exit status, or -1 when it did not exit normally
    std::string errors;    // everything it printed on standard error, when that was captured
    int signal = 0;        // the signal that ended it, or 0
    std::string terminal;  // what the pseudo-terminal received, from either stream sent there
};

// Where the program's standard output, or its standard error, goes.
enum class output_kind {
    captured,     // a file, read back into program_run::output (or errors)
    closed,       // the descriptor is closed
    to_path,      // the file at the run's path, opened for writing as it is, such as /dev/full
    appended,     // the file at the run's path, opened for appending as `>> path` opens it
    broken_pipe,  // a pipe whose reading end is already closed
    terminal,     // the run's pseudo-terminal (run_setup::terminal)
};

// Standard input as a pipe that the test writes `text` into, in `pieces` pieces with `pause`
// before each, and then closes: a stage that reads it lasts about pieces × pause on any machine,
// however fast.
struct slow_feed {
    std::string text;
    int pieces = 1;
    std::chrono::milliseconds pause{0};
};

// The pseudo-terminal of a run: its size, and how the test reads what it receives, `read_size`
// bytes at a time with `read_pause` after each (a slow reader holds the program's writes
// back). The terminal passes the bytes as the program wrote them, adding no '\r' before '\n'.
struct terminal_setup {
    unsigned short columns = 80;
    unsigned short rows = 24;
    std::size_t read_size = 4096;
    std::chrono::milliseconds read_pause{0};
};

// A signal sent to the running program: `after` its start; or, with no delay given, once its
// captured standard error holds `printed` (what the program shows when it has reached the
// moment the test wants, a progress line, say); or, with neither, once the feed of its
// standard input is written whole. The feed's end is held open until the signal is sent, so
// that the program still waits for the rest of its input.
struct signal_plan {
    int number = 0;
    std::optional<std::chrono::microseconds> after;
    std::string printed;
};

// How long a run may take to print what its signal waits for, under a sanitizer on a loaded
// machine, before the test gives the signal up (and fails, the run having ended without it).
constexpr std::chrono::seconds longest_wait_for_printed{30};

struct run_setup {
    std::vector<std::string> arguments;  // after the program's name
    // Standard input: the first given of input_path (a file read from that path), feed (a
    // pipe fed slowly), hold_input (a pipe the test writes through program_process::write_input)
    // and answers (text in memory); closed when none is.
    std::optional<std::string> answers;
    std::optional<std::filesystem::path> input_path;
    std::optional<slow_feed> feed;
    bool hold_input = false;
    output_kind output = output_kind::captured;
    std::filesystem::path output_path;  // for to_path and appended
    bool capture_errors = true;         // false: standard error is the test's own
    // Where standard error goes instead, when given; capture_errors is then not read.
    std::optional<output_kind> error_output;
    std::filesystem::path error_path;  // for to_path and appended
    terminal_setup terminal;           // for either stream sent to output_kind::terminal
    std::optional<signal_plan> signal;
    bool ignore_sigpipe = false;
    // A limit on the size of the files the program writes, with SIGXFSZ ignored, so that a
    // write past it fails as on a full disk. Every run has one, so that a fault that makes a
    // program write without end (into its own input, say) fails the test in seconds instead of
    // filling the disk; nullopt lifts it, for the one test that writes gigabytes on purpose.
    std::optional<rlim_t> file_size_limit = default_file_size_limit;
    // Further limits (RLIMIT_AS, or RLIMIT_FSIZE with SIGXFSZ left to end the program), each
    // as a shell's ulimit sets it, soft and hard alike.
    std::vector<std::pair<int, rlim_t>> limits;
    // Variables set (or, with no value, removed) in the program's environment: TMPDIR, LC_ALL.
    std::vector<std::pair<std::string, std::optional<std::string>>> environment;
    // Descriptors past the standard three, each the file at a path opened for appending, as a
    // shell's `6>>log.txt` leaves them to the program.
    std::vector<std::pair<int, std::filesystem::path>> appended_descriptors;
    // The user and group the program runs as, where the test may switch (it is root).
    std::optional<uid_t> user;

    static constexpr rlim_t default_file_size_limit = rlim_t{512} << 20;
};

namespace runner_detail {

// `file` moved above the standard descriptors, so that no step of the child's can take it for
// one (a test started with a standard descriptor closed hands out its number).
inline int above_standard(int file) {
    if (file >= 0 && file <= STDERR_FILENO) {
        const int moved = fcntl(file, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
        close(file);
        return moved;
    }
    return file;
}

// An unnamed file in the temporary folder, gone with its last descriptor: the runner's
// captures.
inline int scratch_file() {
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    int file = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (file < 0) {  // a file system without O_TMPFILE
        std::string pattern = (folder / "huffman_run_XXXXXX").string();
        file = mkostemp(pattern.data(), O_CLOEXEC);
        if (file >= 0) {
            unlink(pattern.c_str());
        }
    }
    if (file < 0) {
        fixture_failed("make a capture file in", folder);
    }
    return above_standard(file);
}

inline std::string contents_of(int file) {
    std::string text;
    char buffer[65536];
    for (ssize_t got; file >= 0 && (got = pread(file, buffer, sizeof buffer,
                                                static_cast<off_t>(text.size()))) > 0;) {
        text.append(buffer, static_cast<std::size_t>(got));
    }
    return text;
}

inline void close_if_open(int& file) {
    if (file >= 0) {
        close(file);
        file = -1;
    }
}

// Blocks SIGPIPE on the calling thread, so that a write to a pipe whose reader has gone fails
// with EPIPE there instead of ending the test.
inline void block_sigpipe_here() {
    sigset_t pipe_signal;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
}

// SIGPIPE blocked on this thread while the object lives, and one it raised taken away, for the
// test's own writes to a program's input.
class sigpipe_held {
  public:
    sigpipe_held() {
        sigemptyset(&pipe_signal_);
        sigaddset(&pipe_signal_, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe_signal_, &previous_);
    }
    ~sigpipe_held() {
        const timespec none{};
        while (sigtimedwait(&pipe_signal_, nullptr, &none) == SIGPIPE) {
        }
        pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    }
    sigpipe_held(const sigpipe_held&) = delete;
    sigpipe_held& operator=(const sigpipe_held&) = delete;

  private:
    sigset_t pipe_signal_{};
    sigset_t previous_{};
};

// A pipe whose ends are both above the standard descriptors and closed on exec.
inline void make_pipe(int (&ends)[2], const char* what) {
    if (pipe2(ends, O_CLOEXEC) != 0) {
        fixture_failed("make a pipe for", what);
    }
    ends[0] = above_standard(ends[0]);
    ends[1] = above_standard(ends[1]);
}

}  // namespace runner_detail

// A program started in a folder, killed at the end of the handle's life if still running.
class program_process {
  public:
    program_process(const std::filesystem::path& program, const std::filesystem::path& dir,
                    const run_setup& setup)
        : setup_(setup) {
        try {
            open_streams();
        } catch (...) {
            close_streams();
            throw;
        }
        std::vector<std::string> words = {program.string()};
        words.insert(words.end(), setup.arguments.begin(), setup.arguments.end());
        std::vector<char*> argv = pointers_to(words);
        std::vector<std::string> variables = environment_of(setup.environment);
        std::vector<char*> envp = pointers_to(variables);
        int report[2];
        try {
            runner_detail::make_pipe(report, "the report of the run's set-up");
        } catch (...) {
            close_streams();
            throw;
        }
        pid_ = fork();
        if (pid_ < 0) {
            const int reason = errno;
            close(report[0]);
            close(report[1]);
            close_streams();
            errno = reason;
            fixture_failed("fork to run", program);
        }
        if (pid_ == 0) {
            enter_child(program, dir, argv, envp, report[1]);
        }
        close(report[1]);
        close_child_ends();
        const std::string refused = read_report(report[0]);
        close(report[0]);
        if (!refused.empty()) {
            waitpid(pid_, nullptr, 0);
            reaped_ = true;
            close_streams();
            throw std::runtime_error(refused + " (to run " + program.string() + " in " +
                                     dir.string() + ")");
        }
        start_helpers();
    }
    ~program_process() {
        if (pid_ > 0 && !reaped_) {
            kill(pid_, SIGKILL);
            end_helpers();
            waitpid(pid_, nullptr, 0);
        }
        end_helpers();
        close_streams();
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
    std::string output_so_far() const { return runner_detail::contents_of(out_); }

    // For a run with hold_input: writes `text` to the program's standard input, and ends it.
    // False when the program no longer reads it.
    bool write_input(const std::string& text) const {
        const runner_detail::sigpipe_held held;
        for (std::size_t sent = 0; held_input_ >= 0 && sent < text.size();) {
            const ssize_t wrote = write(held_input_, text.data() + sent, text.size() - sent);
            if (wrote <= 0) {
                return false;
            }
            sent += static_cast<std::size_t>(wrote);
        }
        return held_input_ >= 0;
    }
    void end_input() { runner_detail::close_if_open(held_input_); }

    // Waits for the program to end and gathers its run.
    program_run wait() {
        program_run run;
        siginfo_t ended{};
        // Ended but not reaped: a signal sent now meets a zombie, never another process.
        while (pid_ > 0 && !reaped_ &&
               waitid(P_PID, static_cast<id_t>(pid_), &ended, WEXITED | WNOWAIT) != 0 &&
               errno == EINTR) {
        }
        end_input();
        end_helpers();
        int wait_status = 0;
        if (pid_ > 0 && !reaped_ && waitpid(pid_, &wait_status, 0) == pid_) {
            reaped_ = true;
            if (WIFEXITED(wait_status)) {
                run.status = WEXITSTATUS(wait_status);
            } else if (WIFSIGNALED(wait_status)) {
                run.signal = WTERMSIG(wait_status);
            }
        }
        expect_room_for_captures();
        run.output = runner_detail::contents_of(out_);
        run.errors = runner_detail::contents_of(err_);
        run.terminal = terminal_text_;
        return run;
    }

  private:
    // A capture on a full file system holds less than the program wrote, and what is missing
    // may be the very line that would say so: a full disk is told, not taken for a fault of the
    // program.
    void expect_room_for_captures() const {
        constexpr std::uint64_t least_room = std::uint64_t{1} << 20;
        for (const int file : {out_, err_}) {
            struct statvfs room {};
            if (file >= 0 && fstatvfs(file, &room) == 0 &&
                static_cast<std::uint64_t>(room.f_bavail) * room.f_frsize < least_room) {
                ADD_FAILURE() << "the temporary folder " << std::filesystem::temp_directory_path()
                              << " is full: what the program printed may be cut short";
                return;
            }
        }
    }

    static std::vector<char*> pointers_to(std::vector<std::string>& words) {
        std::vector<char*> pointers;
        pointers.reserve(words.size() + 1);
        for (std::string& word : words) {
            pointers.push_back(word.data());
        }
        pointers.push_back(nullptr);
        return pointers;
    }

    // The test's environment with the run's changes, made before the fork, so that the child
    // only has to hand it over.
    static std::vector<std::string> environment_of(
        const std::vector<std::pair<std::string, std::optional<std::string>>>& changes) {
        std::vector<std::string> variables;
        for (char** variable = environ; *variable != nullptr; ++variable) {
            const std::string entry = *variable;
            bool changed = false;
            for (const auto& change : changes) {
                changed = changed || entry.starts_with(change.first + "=");
            }
            if (!changed) {
                variables.push_back(entry);
            }
        }
        for (const auto& [name, value] : changes) {
            if (value) {
                variables.push_back(name + "=" + *value);
            }
        }
        return variables;
    }

    output_kind error_kind() const {
        return setup_.error_output.value_or(setup_.capture_errors ? output_kind::captured
                                                                  : output_kind::closed);
    }
    bool errors_inherited() const { return !setup_.error_output && !setup_.capture_errors; }

    // Everything the child's descriptors are made from, before the fork.
    void open_streams() {
        if (!setup_.input_path && (setup_.feed || setup_.hold_input)) {
            int feed[2];
            runner_detail::make_pipe(feed, "standard input");
            in_ = feed[0];
            (setup_.feed ? feed_ : held_input_) = feed[1];
        } else if (!setup_.input_path && setup_.answers) {
            in_ = runner_detail::scratch_file();
            file_io_detail::write_all(dup(in_), *setup_.answers, "the answers' capture file");
            lseek(in_, 0, SEEK_SET);
        }
        if (setup_.output == output_kind::captured) {
            out_ = runner_detail::scratch_file();
        }
        if (!errors_inherited() && error_kind() == output_kind::captured) {
            err_ = runner_detail::scratch_file();
        }
        const bool to_broken_pipe =
            setup_.output == output_kind::broken_pipe ||
            (!errors_inherited() && error_kind() == output_kind::broken_pipe);
        if (to_broken_pipe) {
            int unread[2];
            runner_detail::make_pipe(unread, "a standard stream");
            close(unread[0]);
            broken_pipe_ = unread[1];
        }
        const bool on_terminal = setup_.output == output_kind::terminal ||
                                 (!errors_inherited() && error_kind() == output_kind::terminal);
        if (on_terminal) {
            winsize size{};
            size.ws_col = setup_.terminal.columns;
            size.ws_row = setup_.terminal.rows;
            if (openpty(&master_, &terminal_, nullptr, nullptr, &size) != 0) {
                fixture_failed("open", "a pseudo-terminal");
            }
            master_ = runner_detail::above_standard(master_);
            terminal_ = runner_detail::above_standard(terminal_);
            fcntl(master_, F_SETFD, FD_CLOEXEC);
            fcntl(terminal_, F_SETFD, FD_CLOEXEC);
            termios mode{};
            tcgetattr(terminal_, &mode);
            mode.c_oflag &= ~static_cast<tcflag_t>(OPOST);
            tcsetattr(terminal_, TCSANOW, &mode);
        }
    }

    // The ends that only the child uses, closed in the test once it has them.
    void close_child_ends() {
        if (feed_ >= 0 || held_input_ >= 0) {
            runner_detail::close_if_open(in_);
        }
        runner_detail::close_if_open(broken_pipe_);
        runner_detail::close_if_open(terminal_);
    }

    void close_streams() {
        for (int* file :
             {&in_, &out_, &err_, &feed_, &held_input_, &broken_pipe_, &master_, &terminal_}) {
            runner_detail::close_if_open(*file);
        }
    }

    // What the child wrote on the report pipe before it closed: nothing once the program
    // started, else why it could not start.
    static std::string read_report(int report) {
        std::string text;
        char buffer[1024];
        for (ssize_t got; (got = read(report, buffer, sizeof buffer)) != 0;) {
            if (got < 0 && errno != EINTR) {
                break;
            }
            if (got > 0) {
                text.append(buffer, static_cast<std::size_t>(got));
            }
        }
        return text;
    }

    // The threads that serve a run while it goes on: the feed of its input, the reader of its
    // terminal, and the timer of its signal.
    void start_helpers() {
        if (feed_ >= 0) {
            feeder_ = std::thread([this] { feed_input(); });
        }
        if (master_ >= 0) {
            terminal_reader_ = std::thread([this] { read_terminal(); });
        }
        if (setup_.signal && setup_.signal->after) {
            signal_timer_ = std::thread([this] {
                std::unique_lock<std::mutex> lock(ending_);
                if (!ended_.wait_for(lock, *setup_.signal->after, [this] { return over_; })) {
                    kill(pid_, setup_.signal->number);
                }
            });
        } else if (setup_.signal && !setup_.signal->printed.empty()) {
            signal_timer_ = std::thread([this] { signal_once_printed(); });
        }
    }

    // Watches the captured standard error until it holds what the signal waits for, then
    // sends it; gives up at the run's end, or when it waited too long.
    void signal_once_printed() {
        const auto deadline = std::chrono::steady_clock::now() + longest_wait_for_printed;
        std::unique_lock<std::mutex> lock(ending_);
        while (!over_ && std::chrono::steady_clock::now() < deadline) {
            if (runner_detail::contents_of(err_).find(setup_.signal->printed) !=
                std::string::npos) {
                kill(pid_, setup_.signal->number);
                break;
            }
            ended_.wait_for(lock, std::chrono::milliseconds(1), [this] { return over_; });
        }
        signal_done_ = true;
        ended_.notify_all();
    }

    // Joins the helpers; called once the program has ended, or been killed, and not yet reaped.
    void end_helpers() {
        {
            const std::lock_guard<std::mutex> lock(ending_);
            over_ = true;
        }
        ended_.notify_all();
        for (std::thread* helper : {&feeder_, &terminal_reader_, &signal_timer_}) {
            if (helper->joinable()) {
                helper->join();
            }
        }
    }

    void feed_input() {
        runner_detail::block_sigpipe_here();
        const slow_feed& feed = *setup_.feed;
        const std::size_t pieces = static_cast<std::size_t>(std::max(feed.pieces, 1));
        const std::size_t piece = (feed.text.size() + pieces - 1) / pieces;
        bool open = true;
        for (std::size_t at = 0; open && at < feed.text.size(); at += piece) {
            std::this_thread::sleep_for(feed.pause);
            const std::size_t size = std::min(piece, feed.text.size() - at);
            for (std::size_t sent = 0; open && sent < size;) {
                const ssize_t wrote = write(feed_, feed.text.data() + at + sent, size - sent);
                open = wrote > 0 || (wrote < 0 && errno == EINTR);
                sent += wrote > 0 ? static_cast<std::size_t>(wrote) : 0;
            }
        }
        // The input still open: the program waits on it when the signal comes.
        if (setup_.signal && !setup_.signal->after && setup_.signal->printed.empty()) {
            kill(pid_, setup_.signal->number);
        } else if (setup_.signal && !setup_.signal->after) {
            std::unique_lock<std::mutex> lock(ending_);
            ended_.wait(lock, [this] { return signal_done_ || over_; });
        }
        runner_detail::close_if_open(feed_);
        // A SIGPIPE left pending on this thread goes with it.
    }

    // Everything the terminal receives until the last of the program's descriptors on it is
    // closed (a read then fails with EIO).
    void read_terminal() {
        std::vector<char> buffer(std::max<std::size_t>(setup_.terminal.read_size, 1));
        for (;;) {
            const ssize_t got = read(master_, buffer.data(), buffer.size());
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                return;
            }
            terminal_text_.append(buffer.data(), static_cast<std::size_t>(got));
            std::this_thread::sleep_for(setup_.terminal.read_pause);
        }
    }

    // The child's side: every step before the program starts, each failure reported on
    // `report` as "cannot set up the run: STEP PATH: REASON".
    [[noreturn]] void enter_child(const std::filesystem::path& program,
                                  const std::filesystem::path& dir, std::vector<char*>& argv,
                                  std::vector<char*>& envp, int report) {
        // Far above any descriptor the steps below may put in place.
        const int kept = fcntl(report, F_DUPFD_CLOEXEC, 512);
        report = kept >= 0 ? kept : report;
        const auto fail = [report](const char* step, const char* path) {
            char line[1024];
            const int size = std::snprintf(line, sizeof line, "cannot set up the run: %s %s: %s",
                                           step, path, std::strerror(errno));
            [[maybe_unused]] const ssize_t told =
                write(report, line, std::min(sizeof line - 1, static_cast<std::size_t>(size)));
            _exit(126);
        };
        if (chdir(dir.c_str()) != 0) {
            fail("chdir", dir.c_str());
        }
        if (setup_.input_path) {
            place_file(setup_.input_path->c_str(), O_RDONLY, STDIN_FILENO, fail);
        } else if (in_ >= 0) {
            place(in_, STDIN_FILENO, "standard input", fail);
        } else {
            close(STDIN_FILENO);
        }
        place_output(setup_.output, setup_.output_path, out_, STDOUT_FILENO, fail);
        if (!errors_inherited()) {
            place_output(error_kind(), setup_.error_path, err_, STDERR_FILENO, fail);
        }
        // No descriptor of the test reaches the program but those it is given.
        if (close_range(STDERR_FILENO + 1, ~0U, CLOSE_RANGE_CLOEXEC) != 0) {
            for (int file = STDERR_FILENO + 1; file < 1024; ++file) {
                fcntl(file, F_SETFD, FD_CLOEXEC);
            }
        }
        for (const auto& [number, path] : setup_.appended_descriptors) {
            place_file(path.c_str(), O_WRONLY | O_APPEND | O_CREAT, number, fail);
        }
        // The program meets the signals as a user's shell hands them over, whatever the test
        // runner was started with.
        for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
            if (signal_number != SIGKILL && signal_number != SIGSTOP) {
                std::signal(signal_number, SIG_DFL);
            }
        }
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        if (setup_.ignore_sigpipe) {
            std::signal(SIGPIPE, SIG_IGN);
        }
        if (setup_.file_size_limit) {
            const rlimit limit{*setup_.file_size_limit, *setup_.file_size_limit};
            std::signal(SIGXFSZ, SIG_IGN);
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
                fail("setrlimit", "RLIMIT_FSIZE");
            }
        }
        for (const auto& [resource, value] : setup_.limits) {
            const rlimit limit{value, value};
            if (setrlimit(resource, &limit) != 0) {
                fail("setrlimit", "of the run's limits");
            }
        }
        if (setup_.user && (setgroups(0, nullptr) != 0 || setgid(*setup_.user) != 0 ||
                            setuid(*setup_.user) != 0)) {
            fail("setuid", "to the run's user");
        }
        execve(program.c_str(), argv.data(), envp.data());
        fail("execve", program.c_str());
        _exit(127);  // not reached: the lambda's end is _exit's
    }

    template <class Fail>
    static void place(int file, int number, const char* what, const Fail& fail) {
        if (file == number ? fcntl(number, F_SETFD, 0) != 0 : dup2(file, number) < 0) {
            fail("dup2", what);
        }
    }

    template <class Fail>
    static void place_file(const char* path, int flags, int number, const Fail& fail) {
        const int file = open(path, flags, 0644);
        if (file < 0) {
            fail("open", path);
        }
        place(file, number, path, fail);
        if (file != number) {
            close(file);
        }
    }

    template <class Fail>
    void place_output(output_kind kind, const std::filesystem::path& path, int captured, int number,
                      const Fail& fail) const {
        switch (kind) {
            case output_kind::captured:
                place(captured, number, "a capture file", fail);
                break;
            case output_kind::closed:
                close(number);
                break;
            case output_kind::to_path:
                place_file(path.c_str(), O_WRONLY, number, fail);
                break;
            case output_kind::appended:
                place_file(path.c_str(), O_WRONLY | O_APPEND | O_CREAT, number, fail);
                break;
            case output_kind::broken_pipe:
                place(broken_pipe_, number, "a pipe nobody reads", fail);
                break;
            case output_kind::terminal:
                place(terminal_, number, "the pseudo-terminal", fail);
                break;
        }
    }

    run_setup setup_;
    pid_t pid_ = -1;
    bool reaped_ = false;
    int in_ = -1;   // what the child reads: the answers' file, or the feed's reading end
    int out_ = -1;  // the captures
    int err_ = -1;
    int feed_ = -1;  // the writing ends of standard input
    int held_input_ = -1;
    int broken_pipe_ = -1;
    int master_ = -1;    // the test's side of the pseudo-terminal
    int terminal_ = -1;  // the program's side
    std::string terminal_text_;
    std::thread feeder_;
    std::thread terminal_reader_;
    std::thread signal_timer_;
    std::mutex ending_;
    std::condition_variable ended_;
    bool over_ = false;
    bool signal_done_ = false;  // the signal that waits for a printed text, sent or given up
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
