// SPDX-License-Identifier: MIT
// interrupt_cleanup.h -- what a terminating signal undoes before the run ends by it.
//
// A run that a signal ends must leave nothing half-done: no named file of its own beside the
// encoded file, and no progress line on the terminal. The new encoded file has no name until it
// is whole (encoded_output.h), so there is usually nothing to remove; a file system without
// unnamed files, and the instant of the replacement, use a hidden name of the run's own, which
// the handler removes. Every signal whose default action ends the process gets one handler that
// removes that name (if any), erases the progress line (if one is drawn), and then ends the
// process by the same signal, so that the parent sees the signal and not an exit status. The
// faults (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP) are left to end the run as they do:
// after one, a handler could trust nothing. A signal that was ignored when the run started stays
// ignored (nohup, a shell's background job). SIGXFSZ is ignored, so that a file size limit shows
// as a failed write, which the run reports.
//
// A handler can reach no state but static storage, so the two records it reads are the one
// piece of global state of the programs; the functions below are the only way in.
#pragma once

#include <csignal>

#include "file_identity.h"

namespace huffman {

// Installs the handlers and ignores SIGXFSZ; later calls do nothing. Threads started
// afterwards inherit the signal mask of their creator, as usual.
void install_interrupt_cleanup();

// Names the file that a signal must remove: `name` in the folder open on `folder`, while it is
// the file `identity` or `other` (a name that swaps one file for another in a rename). False when
// the name is too long to be held; nothing is named then. One name at a time: a second call
// replaces the first. `folder` must stay open until spare_on_interrupt.
[[nodiscard]] bool doom_on_interrupt(int folder, const char* name, file_identity identity,
                                     file_identity other = {});

// The name given last is gone or no longer the run's to remove: a signal leaves it alone.
void spare_on_interrupt();

// Holds the terminating signals back in the calling thread while it lives, so that a hidden
// name of the run's own and the record that dooms it appear together, and a replacement and the
// removal of what it swapped out happen as one step; a signal that came meanwhile takes effect
// when the hold ends. Only for a few calls, with no other thread of the run working.
class held_signals {
  public:
    held_signals();
    ~held_signals();
    held_signals(const held_signals&) = delete;
    held_signals& operator=(const held_signals&) = delete;

  private:
    sigset_t previous_;
};

// The width of the progress line drawn on standard error, which a signal erases; 0 when none
// is drawn.
void set_progress_width(int width);

}  // namespace huffman
