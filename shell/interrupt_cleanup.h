// SPDX-License-Identifier: MIT
// interrupt_cleanup.h -- what a terminating signal undoes before the run ends by it.
//
// A run that a signal ends must leave nothing half-done: no partial encoded file under any
// name, and no progress line on the terminal. Every signal whose default action ends the
// process and that a process may catch gets one handler that removes the hidden file being
// written (if any), erases the progress line (if one is drawn), and then ends the process by the
// same signal, so that the parent sees the signal and not an exit status. A signal that was
// ignored when the run started stays ignored (nohup, a shell's background job). SIGXFSZ is
// ignored, so that a file size limit shows as a failed write, which the run reports, rather
// than as an ending that leaves a prefix behind.
//
// A handler can reach no state but static storage, so the two records it reads are the one
// piece of global state of the programs; the functions below are the only way in.
#pragma once

#include <sys/types.h>

namespace huffman {

// Installs the handlers and ignores SIGXFSZ; later calls do nothing. Threads started
// afterwards inherit the signal mask of their creator, as usual.
void install_interrupt_cleanup();

// Names the file that a signal must remove: `path` while it still leads to device `device` and
// inode `inode`. False when the path is too long to be held; nothing is named then. One file at
// a time: a second call replaces the first.
[[nodiscard]] bool doom_on_interrupt(const char* path, dev_t device, ino_t inode);

// The file named last is whole or gone: a signal leaves it alone from now on.
void spare_on_interrupt();

// The width of the progress line drawn on standard error, which a signal erases; 0 when none
// is drawn.
void set_progress_width(int width);

}  // namespace huffman
