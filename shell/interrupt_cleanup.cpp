// SPDX-License-Identifier: MIT
// interrupt_cleanup.cpp -- the handler of the terminating signals, and the records it reads.
#include "interrupt_cleanup.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <csignal>
#include <cstring>

namespace huffman {

namespace {

// The signals whose default action ends the process, but the faults (see the header) and
// SIGKILL and SIGSTOP, which no process may catch; the real-time signals are added at install.
constexpr std::array ending_signals = {SIGHUP,  SIGINT,    SIGQUIT,   SIGPIPE, SIGALRM,
                                       SIGTERM, SIGUSR1,   SIGUSR2,   SIGIO,   SIGPROF,
                                       SIGSYS,  SIGVTALRM, SIGSTKFLT, SIGXCPU, SIGPWR};

constexpr std::size_t name_room = 256;  // NAME_MAX and its NUL

// The name to remove. `armed` is set last when the record is filled and cleared first when it
// is dropped; the handler reads the rest only after seeing it set.
struct doomed_file {
    std::atomic<bool> armed{false};
    int folder = -1;
    file_identity identity;
    file_identity other;
    char name[name_room] = {};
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
    struct stat found {};
    if (fstatat(doomed.folder, doomed.name, &found, AT_SYMLINK_NOFOLLOW) != 0) {
        return;
    }
    const file_identity at_name = identity_of(found);
    if (at_name == doomed.identity || at_name == doomed.other) {
        unlinkat(doomed.folder, doomed.name, 0);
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

// Calls `each` with every signal that the handler takes.
template <class Each>
void for_each_ending_signal(const Each& each) {
    for (const int signal_number : ending_signals) {
        each(signal_number);
    }
    for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) {
        each(signal_number);
    }
}

}  // namespace

void install_interrupt_cleanup() {
    if (installed.exchange(true)) {
        return;
    }
    struct sigaction action {};
    action.sa_handler = end_cleanly;
    sigemptyset(&action.sa_mask);
    // One handler at a time.
    for_each_ending_signal([&](int signal_number) { sigaddset(&action.sa_mask, signal_number); });
    for_each_ending_signal([&](int signal_number) {
        struct sigaction previous {};
        if (sigaction(signal_number, nullptr, &previous) == 0 && previous.sa_handler != SIG_IGN) {
            sigaction(signal_number, &action, nullptr);
        }
    });
    std::signal(SIGXFSZ, SIG_IGN);
}

bool doom_on_interrupt(int folder, const char* name, file_identity identity, file_identity other) {
    doomed.armed.store(false);
    const std::size_t length = std::strlen(name);
    if (length >= name_room) {
        return false;
    }
    doomed.folder = folder;
    doomed.identity = identity;
    doomed.other = other;
    std::memcpy(doomed.name, name, length + 1);
    doomed.armed.store(true);
    return true;
}

void spare_on_interrupt() { doomed.armed.store(false); }

held_signals::held_signals() {
    sigset_t ending;
    sigemptyset(&ending);
    for_each_ending_signal([&](int signal_number) { sigaddset(&ending, signal_number); });
    pthread_sigmask(SIG_BLOCK, &ending, &previous_);
}

held_signals::~held_signals() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

void set_progress_width(int width) { progress_width.store(width); }

}  // namespace huffman
