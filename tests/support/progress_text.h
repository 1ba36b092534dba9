// SPDX-License-Identifier: MIT
// progress_text.h -- what the progress display writes, as the tests expect to find it.
#pragma once

#include <string>

// What erases a drawn line of `width`: back to its start, blanks over it, back again. (Built by
// append: g++ 12 warns falsely of an overlap in "\r" + std::string(...).)
inline std::string blanked(std::size_t width) {
    return std::string("\r").append(width, ' ').append("\r");
}
