// SPDX-License-Identifier: MIT
// encoded_output.cpp -- opening, writing, putting in place and abandoning the encoded file.
#include "encoded_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cassert>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>

#include "interrupt_cleanup.h"

namespace huffman {

namespace encoded_output_detail {

// How the file reaches its name (see the header).
enum class placement {
    stream,      // written where it stands, never renamed
    aside,       // the older file, renamed aside to `hidden` and renamed back
    unnamed,     // made with O_TMPFILE and linked to its name
    named_temp,  // where O_TMPFILE is missing: made as `hidden` and renamed over its name
    // Written under its own name and cut: only in the WebAssembly build, whose in-memory file
    // system can neither rename an open file nor read it through a second descriptor, and
    // where no other process or signal can come between.
    in_place,
};

struct open_file {
    int descriptor = -1;  // -1 once closed
    placement place = placement::stream;
    std::string target;  // the final name: the last target of any symbolic links
    std::string hidden;  // the name it is written under, for aside and named_temp
    dev_t device = 0;
    ino_t inode = 0;
    std::uint64_t size_at_open = 0;  // what an older file renamed aside held
    // The length written, which the encoding threads add to in turn.
    std::atomic<std::uint64_t> written{0};
    std::atomic<int> failure{0};  // the errno of the first failed write, from any thread
};

}  // namespace encoded_output_detail

namespace {

using encoded_output_detail::open_file;
using encoded_output_detail::placement;

constexpr int most_link_hops = 40;  // as the kernel follows them

#ifdef __EMSCRIPTEN__
constexpr bool in_memory_file_system = true;  // see placement::in_place
#else
constexpr bool in_memory_file_system = false;
#endif

bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The name that `path` finally leads to through symbolic links, whether a file stands there or
// not; empty, with errno set, when the links go round.
std::string final_target(std::string path) {
    for (int hop = 0; hop < most_link_hops; ++hop) {
        struct stat status {};
        if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            return path;
        }
        std::string link(PATH_MAX, '\0');
        const ssize_t length = readlink(path.c_str(), link.data(), link.size());
        if (length < 0) {
            return {};
        }
        link.resize(static_cast<std::size_t>(length));
        const std::filesystem::path folder = std::filesystem::path(path).parent_path();
        path = link.starts_with('/') || folder.empty() ? link : (folder / link).string();
    }
    errno = ELOOP;
    return {};
}

std::string folder_of(const std::string& name) {
    const std::filesystem::path folder = std::filesystem::path(name).parent_path();
    return folder.empty() ? std::string(".") : folder.string();
}

// A hidden name beside `name`: `.NAME` and `suffix`.
std::string hidden_beside(const std::string& name, const std::string& suffix) {
    const std::filesystem::path path(name);
    // Built by append: g++ 12 warns falsely of an overlap in "." + std::string.
    std::string hidden(".");
    hidden.append(path.filename().string()).append(suffix);
    return (path.parent_path() / hidden).string();
}

std::string partial_name(const std::string& name) { return hidden_beside(name, ".partial"); }

// A name of this process only, for a new file on its way to its name.
std::string private_name(const std::string& name) {
    std::string suffix(".");
    suffix.append(std::to_string(getpid())).append(".partial");
    return hidden_beside(name, suffix);
}

// Removes `name` when it still is the file, by lstat.
void unlink_if_same(const std::string& name, const open_file& file) {
    struct stat status {};
    if (lstat(name.c_str(), &status) == 0 && status.st_dev == file.device &&
        status.st_ino == file.inode) {
        unlink(name.c_str());
    }
}

bool record_identity(open_file& file) {
    struct stat status {};
    if (fstat(file.descriptor, &status) != 0) {
        return false;
    }
    file.device = status.st_dev;
    file.inode = status.st_ino;
    return true;
}

// Renames `from` to `to` unless a file stands at `to`; false where the system cannot promise
// that (the WebAssembly build's C library has no renameat2).
bool rename_unless_taken(const char* from, const char* to) {
#ifdef RENAME_NOREPLACE
    return renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0;
#else
    static_cast<void>(from);
    static_cast<void>(to);
    errno = ENOSYS;
    return false;
#endif
}

// The older file, renamed aside and opened to be rewritten in place; false (and no change)
// when that cannot be done.
bool rename_aside(open_file& file, const struct stat& older) {
    const std::string hidden = partial_name(file.target);
    // Named for the handler before the rename, so that no signal finds it aside unnamed.
    if (!doom_on_interrupt(hidden.c_str(), older.st_dev, older.st_ino)) {
        return false;
    }
    // Never over another run's hidden file, which may be being written.
    if (!rename_unless_taken(file.target.c_str(), hidden.c_str())) {
        spare_on_interrupt();
        return false;
    }
    file.descriptor = open(hidden.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    struct stat opened {};
    if (file.descriptor < 0 || fstat(file.descriptor, &opened) != 0 || !same_file(opened, older)) {
        if (file.descriptor >= 0) {
            close(file.descriptor);
            file.descriptor = -1;
        }
        rename_unless_taken(hidden.c_str(), file.target.c_str());
        spare_on_interrupt();
        return false;
    }
    file.place = placement::aside;
    file.hidden = hidden;
    file.device = older.st_dev;
    file.inode = older.st_ino;
    file.size_at_open = static_cast<std::uint64_t>(older.st_size);
    return true;
}

// A new file in the target's folder, with no name yet, or a private hidden name where the file
// system cannot make one without. `older`, when there is one, gives its permissions and owner.
bool make_new(open_file& file, const struct stat* older) {
    const std::string folder = folder_of(file.target);
    // A file with no name is linked into place through /proc, which a chroot may lack.
    const bool linkable = access("/proc/self/fd", X_OK) == 0;
    file.descriptor = linkable ? open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666) : -1;
    if (file.descriptor >= 0) {
        file.place = placement::unnamed;
    } else if (!linkable || errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) {
        file.hidden = private_name(file.target);
        file.descriptor =
            open(file.hidden.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        file.place = placement::named_temp;
    }
    if (file.descriptor < 0 || !record_identity(file)) {
        return false;
    }
    if (file.place == placement::named_temp &&
        !doom_on_interrupt(file.hidden.c_str(), file.device, file.inode)) {
        unlink(file.hidden.c_str());
        errno = ENAMETOOLONG;
        return false;
    }
    if (older != nullptr) {
        // As near the older file as this user may make it; its other names keep it as it was.
        [[maybe_unused]] const int owned = fchown(file.descriptor, older->st_uid, older->st_gid);
        [[maybe_unused]] const int moded = fchmod(file.descriptor, older->st_mode & 07777);
    }
    return true;
}

// Puts a whole, cut file in place under its name. False, with errno set, when it cannot be.
bool put_in_place(open_file& file) {
    switch (file.place) {
        case placement::stream:
        case placement::in_place:
            return true;
        case placement::aside:
        case placement::named_temp:
            if (rename(file.hidden.c_str(), file.target.c_str()) != 0) {
                return false;
            }
            spare_on_interrupt();
            return true;
        case placement::unnamed: {
            const std::string self = "/proc/self/fd/" + std::to_string(file.descriptor);
            if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, file.target.c_str(), AT_SYMLINK_FOLLOW) ==
                0) {
                return true;
            }
            if (errno != EEXIST) {
                return false;
            }
            // A file stands at the name: linked beside it first, then renamed over it, so that
            // the name goes from the older file to the new one at once.
            file.hidden = private_name(file.target);
            if (!doom_on_interrupt(file.hidden.c_str(), file.device, file.inode) ||
                linkat(AT_FDCWD, self.c_str(), AT_FDCWD, file.hidden.c_str(), AT_SYMLINK_FOLLOW) !=
                    0) {
                spare_on_interrupt();
                return false;
            }
            file.place = placement::named_temp;
            if (rename(file.hidden.c_str(), file.target.c_str()) != 0) {
                return false;
            }
            spare_on_interrupt();
            return true;
        }
    }
    return false;
}

}  // namespace

void encoded_output_detail::abandon_file::operator()(open_file* raw) const {
    const std::unique_ptr<open_file> file(raw);
    const int failure = errno;  // the caller may still want to know why the file failed
    if (file->place == placement::aside || file->place == placement::named_temp) {
        unlink_if_same(file->hidden, *file);
        spare_on_interrupt();
    } else if (file->place == placement::in_place) {
        unlink_if_same(file->target, *file);
    }
    if (file->descriptor >= 0) {
        close(file->descriptor);
    }
    errno = failure;
}

int encoded_output::write_failure() const { return file_ ? file_->failure.load() : 0; }

bool encoded_output::is_stream() const { return file_ && file_->place == placement::stream; }

bool encoded_output::reserve(std::uint64_t length) {
    assert(file_);
    if (file_->place == placement::stream || length <= file_->size_at_open) {
        return true;
    }
#ifdef __EMSCRIPTEN__
    return true;  // its C library has no fallocate, and a page's memory has no disk to fill
#else
    if (fallocate(file_->descriptor, 0, 0, static_cast<off_t>(length)) == 0) {
        return true;
    }
    return errno != ENOSPC && errno != EFBIG && errno != EDQUOT;
#endif
}

bool encoded_output::take(std::span<const char> bytes) {
    assert(file_);
    while (!bytes.empty()) {
        const ssize_t done = ::write(file_->descriptor, bytes.data(), bytes.size());
        if (done < 0 && errno == EINTR) {
            continue;
        }
        if (done <= 0) {
            if (done == 0) {
                errno = EIO;  // no progress and no reason given: not worth waiting for
            }
            int none = 0;
            file_->failure.compare_exchange_strong(none, errno);
            return false;
        }
        const auto count = static_cast<std::size_t>(done);
        file_->written += count;
        bytes = bytes.subspan(count);
    }
    return true;
}

output_status encoded_output::finish(unique_file* contents) {
    assert(file_);
    open_file& file = *file_;
    const bool regular = file.place != placement::stream;
    if (regular && (ftruncate(file.descriptor, static_cast<off_t>(file.written.load())) != 0 ||
                    !put_in_place(file))) {
        abandon();
        return output_status::cannot_write;
    }
    if (file.place == placement::in_place) {
        const std::unique_ptr<open_file> held(file_.release());
        const int descriptor = std::exchange(held->descriptor, -1);
        if (contents == nullptr) {
            return close(descriptor) == 0 ? output_status::ok : output_status::cannot_write;
        }
        contents->reset(lseek(descriptor, 0, SEEK_SET) == 0 ? fdopen(descriptor, "r") : nullptr);
        if (!*contents) {
            close(descriptor);
            return output_status::cannot_write;
        }
        return output_status::ok;
    }
    // Kept for reading through a descriptor of its own: the one written is closed below, where
    // a full disk or a lost server may show only now.
    const int reading =
        contents != nullptr && regular ? fcntl(file.descriptor, F_DUPFD_CLOEXEC, 3) : -1;
    const std::unique_ptr<open_file> held(file_.release());
    const int descriptor = held->descriptor;
    held->descriptor = -1;
    if (close(descriptor) != 0 || (contents != nullptr && regular && reading < 0)) {
        const int failure = errno;
        if (reading >= 0) {
            close(reading);
        }
        if (regular) {
            unlink_if_same(held->target, *held);
        }
        errno = failure;
        return output_status::cannot_write;
    }
    if (reading >= 0) {
        contents->reset(lseek(reading, 0, SEEK_SET) == 0 ? fdopen(reading, "r") : nullptr);
        if (!*contents) {
            close(reading);
            errno = EIO;
            return output_status::cannot_write;
        }
    }
    return output_status::ok;
}

void encoded_output::abandon() { file_.reset(); }

opened_output open_encoded_output(const char* path, int input_descriptor) {
    opened_output opened;
    struct stat input {};
    if (fstat(input_descriptor, &input) != 0) {
        return opened;
    }
    struct stat named {};
    const bool exists = stat(path, &named) == 0;
    if (!exists && errno != ENOENT) {
        return opened;
    }
    // Refused before the open, which for a FIFO would wait for a reader.
    if (exists && same_file(named, input)) {
        opened.status = output_status::same_as_input;
        return opened;
    }
    auto file = std::unique_ptr<open_file, encoded_output_detail::abandon_file>(new open_file);
    struct stat console {};
    if (exists && fstat(STDOUT_FILENO, &console) == 0 && same_file(named, console)) {
        // The process's own standard output, by whatever name: written where it stands, as
        // the shell's redirection set it (appending or not), never from its start again.
        file->descriptor = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
        if (file->descriptor < 0 || !record_identity(*file)) {
            return opened;
        }
    } else if (exists && !S_ISREG(named.st_mode)) {
        file->descriptor = open(path, O_WRONLY | O_CLOEXEC);
        if (file->descriptor < 0 || !record_identity(*file)) {
            return opened;
        }
    } else {
        file->target = final_target(path);
        if (file->target.empty()) {
            return opened;
        }
        if (in_memory_file_system) {
            file->descriptor = open(file->target.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
            file->place = placement::in_place;
            if (file->descriptor < 0 || !record_identity(*file)) {
                return opened;
            }
        } else {
            const bool aside = exists && named.st_nlink == 1 && rename_aside(*file, named);
            if (!aside && !make_new(*file, exists ? &named : nullptr)) {
                return opened;
            }
        }
    }
    // Decided again by the open descriptors, so that no link made meanwhile gets past it.
    struct stat output {};
    if (fstat(file->descriptor, &output) != 0) {
        return opened;
    }
    if (same_file(output, input)) {
        file.reset();
        opened.status = output_status::same_as_input;
        return opened;
    }
    opened.file.file_.reset(file.release());
    opened.status = output_status::ok;
    return opened;
}

opened_output open_encoded_stdout(int input_descriptor) {
    opened_output opened;
    struct stat input {};
    struct stat console {};
    if (fstat(input_descriptor, &input) != 0 || fstat(STDOUT_FILENO, &console) != 0) {
        return opened;
    }
    if (same_file(console, input)) {
        opened.status = output_status::same_as_input;
        return opened;
    }
    auto file = std::unique_ptr<open_file, encoded_output_detail::abandon_file>(new open_file);
    file->descriptor = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    if (file->descriptor < 0 || !record_identity(*file)) {
        return opened;
    }
    opened.file.file_.reset(file.release());
    opened.status = output_status::ok;
    return opened;
}

}  // namespace huffman
