// SPDX-License-Identifier: MIT
// standard_streams.h -- the three standard descriptors made safe at start, and output checked.
//
// A program started with descriptor 0, 1 or 2 closed would hand that number to the next file
// it opens, and then read its answers from that file or print into it. So the descriptors are
// filled first of all; a closed standard output, where the dialogue would be lost, ends the
// run at once. Later, wherever the program waits for its output to be seen (a question, the
// end of the run), the output is flushed and a failed write ends the run too. Every such
// failure is told in one line on standard error (failure_report.h), where the programs print
// nothing else but a usage error and the progress display.
// SIGPIPE keeps its default action: a reader that goes away ends the run as it ends a shell's.
#pragma once

#include <cstdio>

namespace huffman {

// A failure of a standard stream, told as "PROGRAM: WHAT: REASON".
struct stream_failure {
    const char* what = nullptr;  // nullptr: no failure
    int error = 0;               // the errno value that gives REASON

    explicit operator bool() const { return what != nullptr; }
};

constexpr char output_write_error[] = "write error on standard output";
constexpr char null_device_error[] = "cannot open /dev/null";

struct standard_streams {
    // What ends the run: output_write_error with EBADF when standard output was closed, or
    // null_device_error when /dev/null could not be opened over a closed descriptor.
    stream_failure failure;
    // Standard input was closed: it now reads as empty, which must not pass for an empty text.
    bool input_was_closed = false;
};

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that none of them can
// go to a file that the program opens later. Must run before any file is opened.
[[nodiscard]] standard_streams open_standard_streams();

// Flushes `out` and checks that nothing written to it so far was lost. Returns
// output_write_error with the write's errno (EIO when an earlier write failed and its reason is
// gone), or no failure.
[[nodiscard]] stream_failure flush_output(std::FILE* out);

}  // namespace huffman
