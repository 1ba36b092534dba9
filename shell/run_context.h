// SPDX-License-Identifier: MIT
// run_context.h -- what the steps of a run share: where it prints, how it tells what failed,
// how it shows progress and on how many threads it codes.
#pragma once

#include <cstdio>

#include "command_line.h"
#include "failure_report.h"

namespace huffman {

struct run_context {
    std::FILE* console;  // where the dialogue and the results go
    failure_report report;
    progress_display progress = progress_display::never;  // never when the run is quiet
    // The console's last line is a prompt left unfinished, its answer given elsewhere: no
    // display may be drawn over it on a terminal that standard output shares.
    bool prompt_left_open = false;
    int threads = 1;  // as -j gives them
};

}  // namespace huffman
