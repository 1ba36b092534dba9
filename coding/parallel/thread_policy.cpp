// SPDX-License-Identifier: MIT
// thread_policy.cpp -- the thread counts and shapes of the parallel passes.
#include "thread_policy.h"

#include <sched.h>

#include <algorithm>

namespace huffman {

int usable_threads(int requested) {
    if (requested > 0) {
        return std::min(requested, most_threads);
    }
    cpu_set_t cores;
    CPU_ZERO(&cores);
    // If the affinity call fails, the pass falls back to one thread.
    const int count = sched_getaffinity(0, sizeof cores, &cores) == 0 ? CPU_COUNT(&cores) : 1;
    return std::clamp(count, 1, most_threads);
}

parallel_shape shape_for(std::uint64_t size, int threads) {
    // An empty file still gets a range size of 1, so dividing by it stays valid.
    if (threads <= 1 || size < 2 * least_range_size) {
        return {1, std::max<std::uint64_t>(size, 1)};
    }
    const std::uint64_t wanted = static_cast<std::uint64_t>(threads) * ranges_per_thread;
    std::uint64_t range = (size + wanted - 1) / wanted;
    range = (range + range_alignment - 1) / range_alignment * range_alignment;
    // Raising the range can leave fewer ranges than threads: 10 MiB for 32 threads gives 128 KiB,
    // raised to 1 MiB, so 10 ranges and 10 threads.
    range = std::max(range, least_range_size);
    const std::uint64_t ranges = (size + range - 1) / range;
    return {static_cast<int>(std::min(static_cast<std::uint64_t>(threads), ranges)), range};
}

parallel_shape counting_shape(std::uint64_t size, int requested) {
    // Only an explicit 1 takes the path below; a 0 that finds a single core gets one range
    // spanning the file.
    if (requested != 1) {
        return shape_for(size, usable_threads(requested));
    }
    // Rounding up keeps the count within most_ranges: 8 GiB gives 1024 ranges of 8 MiB, while
    // files up to 4 GiB keep 4 MiB ranges.
    const std::uint64_t fewest = (size + most_ranges - 1) / most_ranges;
    const std::uint64_t range = (fewest + range_alignment - 1) / range_alignment * range_alignment;
    return {1, std::max(range, one_thread_range_size)};
}

int placing_workers(int threads) { return std::clamp(threads, 1, most_placing_workers); }

int encoding_workers(int threads) { return std::clamp(threads, 1, most_encoding_workers); }

parallel_shape decoding_shape(std::uint64_t size, int requested) {
    // Only the thread count is kept from the counting shape.
    const int threads = std::min(counting_shape(size, requested).threads, most_decoding_workers);
    return {threads, decode_chunk_for(threads)};
}

std::uint64_t decode_chunk_for(int threads) {
    const std::uint64_t slots = static_cast<std::uint64_t>(std::max(threads, 1)) * slots_per_thread;
    // Rounds down to stay within decode_memory: 10 threads hold 20 slots, about 409 KiB each, so
    // 384 KiB chunks.
    const std::uint64_t chunk =
        decode_memory / slots / smallest_decode_chunk * smallest_decode_chunk;
    return std::clamp(chunk, smallest_decode_chunk, largest_decode_chunk);
}

}  // namespace huffman
