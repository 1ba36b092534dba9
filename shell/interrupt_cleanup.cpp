// SPDX-License-Identifier: MIT
// interrupt_cleanup.cpp -- the handler of the terminating signals, and the records it reads.
#include "interrupt_cleanup.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <csignal>
#include <cstring>

namespace huffman {

namespace {

// The signals whose default action ends the process and that a process may catch. SIGXFSZ is
// ignored instead (see the header); the faults (SIGSEGV and the like) are left to end the run
// as they do, since a handler could trust nothing after one.
constexpr std::array<int, 12> ending_signals = {SIGINT,  SIGTERM, SIGHUP,    SIGQUIT,
                                                SIGPIPE, SIGALRM, SIGUSR1,   SIGUSR2,
                                                SIGXCPU, SIGPROF, SIGVTALRM, SIGPWR};

constexpr std::size_t path_room = 4096;  // PATH_MAX on Linux

// The file to remove. `armed` is set last when the record is filled and cleared first when it
// is dropped; the handler reads the rest only after seeing it set.
struct doomed_file {
    std::atomic<bool> armed{false};
    dev_t device = 0;
    ino_t inode = 0;
    char path[path_room] = {};
};

static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "a signal handler may read only lock-free atomics");
constinit doomed_file doomed;
constinit std::atomic<int> progress_width{0};
constinit std::atomic<bool> installed{false};

// Only async-signal-safe calls from here to the end of the handler.
void erase_progress_line() {
    const int width = progress_width.exchange(0);
    if (width <= 0) {
        return;
    }
    static constexpr char blanks[] = "                                                        ";
    [[maybe_unused]] ssize_t ignored = write(STDERR_FILENO, "\r", 1);
    for (int left = width; left > 0;) {
        const int piece =
            left < static_cast<int>(sizeof blanks - 1) ? left : static_cast<int>(sizeof blanks - 1);
        ignored = write(STDERR_FILENO, blanks, static_cast<std::size_t>(piece));
        if (ignored <= 0) {
            return;
        }
        left -= static_cast<int>(ignored);
    }
    ignored = write(STDERR_FILENO, "\r", 1);
}

void remove_doomed_file() {
    if (!doomed.armed.exchange(false)) {
        return;
    }
    // Other threads may go on writing through their descriptor: into a file with no name,
    // which harms nothing and goes when the process does.
    struct stat name {};
    if (lstat(doomed.path, &name) == 0 && name.st_dev == doomed.device &&
        name.st_ino == doomed.inode) {
        unlink(doomed.path);
    }
}

extern "C" void end_cleanly(int signal_number) {
    remove_doomed_file();
    erase_progress_line();
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    sigaction(signal_number, &default_action, nullptr);
    sigset_t unblocked;
    sigemptyset(&unblocked);
    sigaddset(&unblocked, signal_number);
    sigprocmask(SIG_UNBLOCK, &unblocked, nullptr);
    raise(signal_number);
}

}  // namespace

void install_interrupt_cleanup() {
    if (installed.exchange(true)) {
        return;
    }
    struct sigaction action {};
    action.sa_handler = end_cleanly;
    sigemptyset(&action.sa_mask);
    for (const int signal_number : ending_signals) {
        sigaddset(&action.sa_mask, signal_number);  // one handler at a time
    }
    for (const int signal_number : ending_signals) {
        struct sigaction previous {};
        sigaction(signal_number, nullptr, &previous);
        if (previous.sa_handler != SIG_IGN) {
            sigaction(signal_number, &action, nullptr);
        }
    }
    std::signal(SIGXFSZ, SIG_IGN);
}

bool doom_on_interrupt(const char* path, dev_t device, ino_t inode) {
    doomed.armed.store(false);
    const std::size_t length = std::strlen(path);
    if (length >= path_room) {
        return false;
    }
    doomed.device = device;
    doomed.inode = inode;
    std::memcpy(doomed.path, path, length + 1);
    doomed.armed.store(true);
    return true;
}

void spare_on_interrupt() { doomed.armed.store(false); }

void set_progress_width(int width) { progress_width.store(width); }

}  // namespace huffman
