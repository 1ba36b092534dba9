// SPDX-License-Identifier: MIT
// libcxx_compat.h -- the C++20 library pieces that the programs use and Emscripten's libc++ lacks.
//
// Force-included into every source of the WebAssembly build only. Each piece is defined only
// when the library does not announce it, so a newer Emscripten uses its own.
#pragma once

#include <memory>
#include <thread>
#include <type_traits>
#include <utility>
#include <version>

#if !defined(__cpp_lib_smart_ptr_for_overwrite)
namespace std {

// As the standard's: an array of `size` default-initialised elements, left uncleared.
template <class T>
requires is_unbounded_array_v<T> unique_ptr<T> make_unique_for_overwrite(size_t size) {
    return unique_ptr<T>(new remove_extent_t<T>[size]);
}

}  // namespace std
#endif

#if !defined(__cpp_lib_jthread)
namespace std {

// As the standard's, a thread joined at its end, but without a stop token: no thread of the
// programs takes one. The page runs the programs with one thread and no progress display, so
// none is ever started there; this only lets the sources that can start one compile.
class jthread {
  public:
    jthread() noexcept = default;
    template <class Function, class... Args>
    requires(!is_same_v<remove_cvref_t<Function>, jthread>) explicit jthread(Function&& function,
                                                                             Args&&... args)
        : thread_(std::forward<Function>(function), std::forward<Args>(args)...) {}
    jthread(jthread&&) noexcept = default;
    jthread& operator=(jthread&& other) noexcept {
        if (joinable()) {
            join();
        }
        thread_ = std::move(other.thread_);
        return *this;
    }
    ~jthread() {
        if (joinable()) {
            join();
        }
    }

    bool joinable() const noexcept { return thread_.joinable(); }
    void join() { thread_.join(); }

  private:
    thread thread_;
};

}  // namespace std
#endif
