// SPDX-License-Identifier: MIT
// standard_streams.cpp -- filling the standard descriptors and checking standard output.
#include "standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <cstring>
#include <initializer_list>

namespace huffman {

namespace {

bool is_open(int descriptor) { return fcntl(descriptor, F_GETFD) != -1 || errno != EBADF; }

}  // namespace

standard_streams open_standard_streams() {
    standard_streams streams{};
    for (const int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (is_open(descriptor)) {
            continue;
        }
        if (descriptor == STDIN_FILENO) {
            streams.input_was_closed = true;
        }
        if (descriptor == STDOUT_FILENO) {
            streams.failure = {output_write_error, EBADF};
        }
        const int null_device = open("/dev/null", O_RDWR);
        if (null_device < 0) {
            streams.failure = {null_device_error, errno};
            return streams;
        }
        // open takes the lowest free number, and every lower one is open by now.
        assert(null_device == descriptor);
    }
    return streams;
}

stream_failure flush_output(std::FILE* out) {
    errno = 0;
    if (std::fflush(out) != 0) {
        return {output_write_error, errno != 0 ? errno : EIO};
    }
    // A failed write empties the buffer, so a later flush succeeds over the loss.
    if (std::ferror(out) != 0) {
        return {output_write_error, EIO};
    }
    return {};
}

}  // namespace huffman
