// SPDX-License-Identifier: MIT
// wasm_stubs.cpp -- the C library calls that the programs make and Emscripten's libc leaves out.
//
// Linked into the WebAssembly build only. A page has no cores to pin a thread to, so the
// affinity query fails as on a system without it, and "every core" (-j 0) means one thread.
#include <sched.h>

#include <bit>
#include <cerrno>
#include <cstddef>

extern "C" int sched_getaffinity(pid_t, std::size_t, cpu_set_t*) {
    errno = ENOSYS;
    return -1;
}

// What CPU_COUNT expands to: the bits set in the `size` bytes of `set`.
extern "C" int __sched_cpucount(std::size_t size, const cpu_set_t* set) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(set);
    int count = 0;
    for (std::size_t k = 0; k < size; ++k) {
        count += std::popcount(bytes[k]);
    }
    return count;
}
