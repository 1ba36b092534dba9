// SPDX-License-Identifier: MIT
// progress_meter.h -- the count of bytes done that the long loops add to.
//
// The streaming loops add each block they finish to a progress_meter: one relaxed atomic add
// per block, nothing next to the block's work, and safe from any number of threads. What the
// count is shown as, and where, is for the programs to decide.
#pragma once

#include <atomic>
#include <cstdint>

namespace huffman {

// The bytes of a stage done so far.
class progress_meter {
  public:
    void add(std::uint64_t bytes) { done_.fetch_add(bytes, std::memory_order_relaxed); }
    std::uint64_t done() const { return done_.load(std::memory_order_relaxed); }

  private:
    std::atomic<std::uint64_t> done_{0};
};

}  // namespace huffman
