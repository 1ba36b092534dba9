// SPDX-License-Identifier: MIT
// file_identity.h -- a file as the kernel knows it, whatever its names: device and inode.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

namespace huffman {

struct file_identity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const file_identity&) const = default;
};

inline file_identity identity_of(const struct stat& status) {
    return {status.st_dev, status.st_ino};
}

}  // namespace huffman
