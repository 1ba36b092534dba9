// SPDX-License-Identifier: MIT
// fuzz_support.h -- what the fuzz targets share: stopping on a failed property.
#pragma once

#include <cstdio>
#include <cstdlib>

// Stops the fuzzer with a message when a property fails.
inline void require(bool holds, const char* property) {
    if (!holds) {
        std::fprintf(stderr, "property failed: %s\n", property);
        std::abort();
    }
}
