// SPDX-License-Identifier: MIT
// stage_progress.h -- whether a long stage of a run shows its progress, and the display of it.
#pragma once

#include <cstdio>
#include <optional>

#include "progress_display.h"
#include "progress_meter.h"
#include "run_context.h"

namespace huffman {

// The progress of one stage over `file`, drawn on standard error while it lives when the run
// asks for it. Left to itself, the display shows only on a terminal, and not for a stage that
// prints on a standard output that is a terminal too: the redrawn line would overwrite what the
// stage prints. A display that cannot start its thread is left out; the stage runs unwatched.
class stage_progress {
  public:
    stage_progress(const run_context& run, const char* stage, std::FILE* file,
                   bool prints_on_console);
    // The meter for the stage's loops to add to; nullptr when nothing is shown.
    progress_meter* meter() { return reporter_ ? &meter_ : nullptr; }

  private:
    progress_meter meter_;
    std::optional<progress_reporter> reporter_;  // after meter_, which it reads to its end
};

}  // namespace huffman
