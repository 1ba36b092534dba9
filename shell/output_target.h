// SPDX-License-Identifier: MIT
// output_target.h -- where the encoded file goes: its name resolved once, then held by
// descriptors.
//
// The name is walked once, component by component, each step by a descriptor of the folder
// before it, and never looked up again: the folder that will hold the new file stays open, and
// so does the file found at the name. Every later step (the checks, the new file made in that
// folder, the rename that replaces the file) works on what this one walk found, so that nobody
// who may write in a folder on the way can steer a run to another file between two looks. A
// symbolic link is followed as open follows it, with the rule of fs.protected_symlinks kept
// whatever the system sets: a link in a sticky folder that anybody may write is followed only
// when the runner or the folder's owner owns it.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <optional>
#include <string>

#include "file_identity.h"
#include "unique_fd.h"

namespace huffman {

// Why the encoded file cannot be written or put in place: the system's errno, or a reason of
// the run's own.
struct output_failure {
    int error = 0;
    const char* reason = nullptr;  // when set, told instead of the errno's text

    const char* text() const;
};

// The run's own reasons.
inline constexpr char same_as_input_reason[] = "is the input itself";
inline constexpr char changed_name_reason[] = "changed while it was being replaced";
inline constexpr char foreign_link_reason[] =
    "is a symbolic link that another user owns in a sticky folder";
inline constexpr char foreign_file_reason[] = "is another user's file in a sticky folder";
inline constexpr char mount_point_reason[] = "is mounted over, so it cannot be replaced";

// The regular file that stands at the name, as the walk found it.
struct found_file {
    // Held open (O_PATH), so that the inode, and with it its number, stays this file's until the
    // run has replaced it.
    unique_fd handle;
    file_identity identity;
    mode_t mode = 0;
    uid_t owner = 0;
    gid_t group = 0;
};

// Where the encoded text goes: a stream, written from where it stands, or a regular file, made
// new in `folder` and renamed to `name` there, over `older` when a file stands at the name.
struct output_target {
    unique_fd stream;  // open for writing when the output is a stream
    unique_fd folder;  // O_PATH
    std::string name;
    std::optional<found_file> older;

    bool is_stream() const { return static_cast<bool>(stream); }
};

struct resolved_output {
    output_target target;
    std::optional<output_failure> failure;  // nothing may be written when set
};

// Resolves `path` as described above and compares what it finds with the input open on
// `input_descriptor`:
// - a name of one of the process's descriptors (descriptor_named) is that descriptor, a stream;
// - a FIFO or a device is opened for writing as a stream (a FIFO waits for its reader), and so
//   is a regular file that is the process's standard output or standard error;
// - a regular file must be one the runner may write, not another user's in a sticky folder, and
//   not mounted over;
// - the input itself, by any name or link, is refused (same_as_input_reason).
resolved_output resolve_output(const std::string& path, int input_descriptor);

// The descriptor that `path` names as one of the process's own: 0 for /dev/stdin, 1 for
// /dev/stdout, 2 for /dev/stderr, N for /dev/fd/N, /proc/self/fd/N, /proc/thread-self/fd/N and
// /proc/PID/fd/N with this process's PID; the name is taken lexically, from the working folder
// for a relative one. None for any other name.
std::optional<int> descriptor_named(const std::string& path);

// Whether `path`, taken lexically, lies in /dev, /proc or /sys, where no encoded file belongs.
bool in_system_folder(const std::string& path);

}  // namespace huffman
