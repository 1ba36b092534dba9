// libcxx_compat.h -- the C++20 library pieces that the programs use and Emscripten's libc++ lacks.
//
// Force-included into every source of the WebAssembly build only. Each piece is defined only
// when the library does not announce it, so a newer Emscripten uses its own.
#pragma once

#include <memory>
#include <type_traits>

#if !defined(__cpp_lib_smart_ptr_for_overwrite)
namespace std {

// As the standard's: an array of `size` default-initialised elements, left uncleared.
template <class T>
    requires is_unbounded_array_v<T>
unique_ptr<T> make_unique_for_overwrite(size_t size) {
    return unique_ptr<T>(new remove_extent_t<T>[size]);
}

}  // namespace std
#endif
