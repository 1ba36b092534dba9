// SPDX-License-Identifier: MIT
// output_target.cpp -- the one walk of the encoded file's name, and the checks of what it finds.
#include "output_target.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <string_view>

namespace huffman {

#ifndef __EMSCRIPTEN__

namespace {

constexpr int most_link_hops = 40;  // as many as the kernel follows in one lookup

// The components of `path` in order; empty ones ("a//b") and "." are dropped, ".." kept.
std::deque<std::string> components_of(std::string_view path) {
    std::deque<std::string> parts;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        if (!part.empty() && part != ".") {
            parts.emplace_back(part);
        }
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return parts;
}

unique_fd open_folder(const char* path) {
    return unique_fd(open(path, O_PATH | O_DIRECTORY | O_CLOEXEC));
}

// Whether a link owned by `link_owner` in the folder `folder` may be followed: the rule of
// fs.protected_symlinks.
bool may_follow(const struct stat& folder, uid_t link_owner) {
    const bool shared_sticky = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
    return !shared_sticky || link_owner == geteuid() || link_owner == folder.st_uid;
}

// The text of the link open (O_PATH | O_NOFOLLOW) on `link`; empty, with errno set, when it
// cannot be read.
std::string link_text(int link) {
    std::string text(PATH_MAX, '\0');
    const ssize_t length = readlinkat(link, "", text.data(), text.size());
    if (length <= 0) {
        if (length == 0) {
            errno = ENOENT;
        }
        return {};
    }
    text.resize(static_cast<std::size_t>(length));
    return text;
}

// What the walk ends at: the folder and the last name, and the file there when there is one.
struct walked {
    unique_fd folder;
    std::string name;
    unique_fd file;  // O_PATH; none when nothing stands at the name
    struct stat status {};
    std::optional<output_failure> failure;
};

walked failed_walk(int error, const char* reason = nullptr) {
    walked result;
    result.failure = output_failure{error, reason};
    return result;
}

// Follows the link open on `link` (status `status`), found in `folder`: puts the components of
// its text before those `left` to walk, and moves `folder` to the root for an absolute link.
// The failure, or nothing.
std::optional<output_failure> follow_link(int link, const struct stat& status, unique_fd& folder,
                                          std::deque<std::string>& left, int& hops) {
    struct stat holder {};
    if (fstat(folder.get(), &holder) != 0) {
        return output_failure{errno};
    }
    if (!may_follow(holder, status.st_uid)) {
        return output_failure{EACCES, foreign_link_reason};
    }
    if (++hops > most_link_hops) {
        return output_failure{ELOOP};
    }
    const std::string text = link_text(link);
    if (text.empty()) {
        return output_failure{errno};
    }
    if (text.back() == '/' && left.empty()) {
        return output_failure{EISDIR};  // the link names a folder as the encoded file
    }
    if (text.front() == '/') {
        folder = open_folder("/");
        if (!folder) {
            return output_failure{errno};
        }
    }
    const std::deque<std::string> target = components_of(text);
    left.insert(left.begin(), target.begin(), target.end());
    return std::nullopt;
}

// Walks `path` from the working folder (or the root), one component at a time, every step
// relative to the folder before it and without following anything, links followed by hand as
// the kernel would.
walked walk(const std::string& path) {
    if (path.empty()) {
        return failed_walk(ENOENT);
    }
    if (path.back() == '/') {
        return failed_walk(EISDIR);  // a name that must be a folder cannot be the encoded file
    }
    walked at;
    at.folder = open_folder(path.front() == '/' ? "/" : ".");
    if (!at.folder) {
        return failed_walk(errno);
    }
    std::deque<std::string> left = components_of(path);
    int hops = 0;
    while (!left.empty()) {
        std::string part = std::move(left.front());
        left.pop_front();
        unique_fd found(openat(at.folder.get(), part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (!found) {
            if (errno == ENOENT && left.empty() && part != "..") {
                at.name = std::move(part);
                return at;  // nothing stands at the name yet
            }
            return failed_walk(errno);
        }
        struct stat status {};
        if (fstat(found.get(), &status) != 0) {
            return failed_walk(errno);
        }
        if (S_ISLNK(status.st_mode)) {
            if (const std::optional<output_failure> failure =
                    follow_link(found.get(), status, at.folder, left, hops)) {
                return failed_walk(failure->error, failure->reason);
            }
        } else if (left.empty()) {
            at.name = std::move(part);
            at.file = std::move(found);
            at.status = status;
            return at;
        } else if (!S_ISDIR(status.st_mode)) {
            return failed_walk(ENOTDIR);
        } else {
            at.folder = std::move(found);
        }
    }
    return failed_walk(EISDIR);  // the path was only "." (or "/")
}

bool same_as(const struct stat& status, int descriptor) {
    struct stat other {};
    return fstat(descriptor, &other) == 0 && identity_of(other) == identity_of(status);
}

// A descriptor of this process's, duplicated for the encoded output; a failure when it is not
// open.
resolved_output stream_on(int descriptor, int input_descriptor) {
    resolved_output resolved;
    struct stat status {};
    if (fstat(descriptor, &status) != 0) {
        resolved.failure = output_failure{errno};
        return resolved;
    }
    if (same_as(status, input_descriptor)) {
        resolved.failure = output_failure{0, same_as_input_reason};
        return resolved;
    }
    resolved.target.stream.reset(fcntl(descriptor, F_DUPFD_CLOEXEC, 3));
    if (!resolved.target.stream) {
        resolved.failure = output_failure{errno};
    }
    return resolved;
}

// Opens the FIFO or device found by the walk for writing: through the handle's own entry in
// /proc, so that the name is not looked up again, or, without /proc, by the name and then held
// to the same file.
unique_fd open_stream(walked& at) {
    const std::string self = "/proc/self/fd/" + std::to_string(at.file.get());
    unique_fd opened(open(self.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
    if (!opened && errno == ENOENT) {
        opened.reset(
            openat(at.folder.get(), at.name.c_str(), O_WRONLY | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC));
        if (opened && !same_as(at.status, opened.get())) {
            opened.reset();
            errno = EAGAIN;
        }
    }
    return opened;
}

// Whether the runner may write the file, as an open for writing would decide.
bool may_write(int file, const struct stat& status) {
    if (faccessat(file, "", W_OK, AT_EMPTY_PATH | AT_EACCESS) == 0) {
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return false;
    }
    // A kernel without faccessat2: the mode bits, as open reads them without ACLs.
    const uid_t user = geteuid();
    if (user == 0) {
        return true;
    }
    if (status.st_uid == user) {
        return (status.st_mode & S_IWUSR) != 0;
    }
    return (status.st_mode & (status.st_gid == getegid() ? S_IWGRP : S_IWOTH)) != 0;
}

// Whether something is mounted over the file at the name: a rename cannot replace it.
bool mounted_over(int file, int folder) {
#ifdef STATX_MNT_ID
    struct statx of_file {};
    struct statx of_folder {};
    return statx(file, "", AT_EMPTY_PATH, STATX_MNT_ID, &of_file) == 0 &&
           statx(folder, "", AT_EMPTY_PATH, STATX_MNT_ID, &of_folder) == 0 &&
           (of_file.stx_mask & of_folder.stx_mask & STATX_MNT_ID) != 0 &&
           of_file.stx_mnt_id != of_folder.stx_mnt_id;
#else
    static_cast<void>(file);
    static_cast<void>(folder);
    return false;
#endif
}

}  // namespace

#endif

const char* output_failure::text() const {
    return reason != nullptr ? reason : std::strerror(error != 0 ? error : EIO);
}

std::optional<int> descriptor_named(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code failed;
    const fs::path absolute = fs::absolute(path, failed);
    if (failed) {
        return std::nullopt;
    }
    const std::string name = absolute.lexically_normal().string();
    if (name == "/dev/stdin") {
        return 0;
    }
    if (name == "/dev/stdout") {
        return 1;
    }
    if (name == "/dev/stderr") {
        return 2;
    }
    const std::string own_pid = "/proc/" + std::to_string(getpid()) + "/fd/";
    for (const std::string& folder : {std::string("/dev/fd/"), std::string("/proc/self/fd/"),
                                      std::string("/proc/thread-self/fd/"), own_pid}) {
        if (name.size() > folder.size() && name.starts_with(folder)) {
            const std::string number = name.substr(folder.size());
            char* end = nullptr;
            errno = 0;
            const long descriptor = std::strtol(number.c_str(), &end, 10);
            if (number.front() >= '0' && number.front() <= '9' && *end == '\0' && errno == 0 &&
                descriptor <= INT_MAX) {
                return static_cast<int>(descriptor);
            }
        }
    }
    return std::nullopt;
}

bool in_system_folder(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code failed;
    const fs::path absolute = fs::absolute(path, failed);
    if (failed) {
        return false;
    }
    const std::string name = absolute.lexically_normal().string();
    for (const char* const folder : {"/dev", "/proc", "/sys"}) {
        if (name == folder || name.starts_with(std::string(folder) + "/")) {
            return true;
        }
    }
    return false;
}

#ifndef __EMSCRIPTEN__
// The WebAssembly build writes its file in place (encoded_output.cpp), in a file system of the
// page's own: there is no name for anybody else to change, and its C library has neither
// O_PATH nor statx.
resolved_output resolve_output(const std::string& path, int input_descriptor) {
    if (const std::optional<int> descriptor = descriptor_named(path)) {
        return stream_on(*descriptor, input_descriptor);
    }
    resolved_output resolved;
    walked at = walk(path);
    if (at.failure) {
        resolved.failure = at.failure;
        return resolved;
    }
    if (at.file) {
        if (same_as(at.status, input_descriptor)) {
            resolved.failure = output_failure{0, same_as_input_reason};
            return resolved;
        }
        // The run's own console, by whatever name: written where it stands, as the shell's
        // redirection set it (appending or not), never replaced.
        for (const int console : {STDOUT_FILENO, STDERR_FILENO}) {
            if (S_ISREG(at.status.st_mode) && same_as(at.status, console)) {
                return stream_on(console, input_descriptor);
            }
        }
        if (S_ISDIR(at.status.st_mode)) {
            resolved.failure = output_failure{EISDIR};
            return resolved;
        }
        if (!S_ISREG(at.status.st_mode)) {
            resolved.target.stream = open_stream(at);
            if (!resolved.target.stream) {
                resolved.failure =
                    output_failure{errno, errno == EAGAIN ? changed_name_reason : nullptr};
            }
            return resolved;
        }
        struct stat folder {};
        if (fstat(at.folder.get(), &folder) != 0) {
            resolved.failure = output_failure{errno};
            return resolved;
        }
        if ((folder.st_mode & S_ISVTX) != 0 && at.status.st_uid != geteuid() &&
            at.status.st_uid != folder.st_uid) {
            resolved.failure = output_failure{EPERM, foreign_file_reason};
            return resolved;
        }
        if (!may_write(at.file.get(), at.status)) {
            resolved.failure = output_failure{errno != 0 ? errno : EACCES};
            return resolved;
        }
        if (mounted_over(at.file.get(), at.folder.get())) {
            resolved.failure = output_failure{EBUSY, mount_point_reason};
            return resolved;
        }
        resolved.target.older = found_file{std::move(at.file), identity_of(at.status),
                                           at.status.st_mode, at.status.st_uid, at.status.st_gid};
    }
    resolved.target.folder = std::move(at.folder);
    resolved.target.name = std::move(at.name);
    return resolved;
}

#endif

}  // namespace huffman
