// SPDX-License-Identifier: MIT
// stage_progress.cpp -- deciding whether a stage shows its progress.
#include "stage_progress.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <system_error>

namespace huffman {

namespace {

// The bytes of a regular file; 0, for "not known", for a pipe or a device.
std::uint64_t size_of(std::FILE* file) {
    struct stat status {};
    return fstat(fileno(file), &status) == 0 && S_ISREG(status.st_mode)
               ? static_cast<std::uint64_t>(status.st_size)
               : 0;
}

}  // namespace

stage_progress::stage_progress(const run_context& run, const char* stage, std::FILE* file,
                               bool prints_on_console) {
    const bool console_in_the_way =
        (prints_on_console || run.prompt_left_open) && isatty(STDOUT_FILENO) == 1;
    const bool shown = run.progress == progress_display::always ||
                       (run.progress == progress_display::automatic && isatty(STDERR_FILENO) == 1 &&
                        !console_in_the_way);
    if (shown) {
        try {
            reporter_.emplace(stderr, stage, size_of(file), meter_);
        } catch (const std::system_error&) {
            // No thread to draw it: the stage runs all the same, unwatched.
        }
    }
}

}  // namespace huffman
