// SPDX-License-Identifier: MIT
// unique_fd.h -- the owning handle of a file descriptor.
#pragma once

#include <unistd.h>

#include <utility>

namespace huffman {

// Closes its descriptor when it goes; -1 holds none. For descriptors whose close reports
// nothing worth knowing (folders, O_PATH handles, files only read); a written file is closed
// by its owner, who checks the close.
class unique_fd {
  public:
    unique_fd() = default;
    explicit unique_fd(int descriptor) : descriptor_(descriptor) {}
    unique_fd(unique_fd&& other) noexcept : descriptor_(other.release()) {}
    unique_fd& operator=(unique_fd&& other) noexcept {
        reset(other.release());
        return *this;
    }
    unique_fd(const unique_fd&) = delete;
    unique_fd& operator=(const unique_fd&) = delete;
    ~unique_fd() { reset(); }

    int get() const { return descriptor_; }
    explicit operator bool() const { return descriptor_ >= 0; }
    int release() { return std::exchange(descriptor_, -1); }
    void reset(int descriptor = -1) {
        if (descriptor_ >= 0) {
            close(descriptor_);
        }
        descriptor_ = descriptor;
    }

  private:
    int descriptor_ = -1;
};

}  // namespace huffman
