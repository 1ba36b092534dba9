// SPDX-License-Identifier: MIT
// encoded_output.cpp -- making, writing, putting in place and abandoning the encoded file.
#include "encoded_output.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cassert>
#include <cerrno>
#include <cstdio>
#include <random>
#include <string>
#include <utility>

#include "interrupt_cleanup.h"

namespace huffman {

namespace encoded_output_detail {

// How the file reaches its name (see the header).
enum class placement {
    stream,   // written where it stands, never renamed
    unnamed,  // made with O_TMPFILE, linked to its name
    hidden,   // made under a hidden name of the run's own, renamed to its name
    // Written under its own name and cut: only in the WebAssembly build, whose in-memory file
    // system is the page's own, with no other process or signal to come between, and which can
    // neither link an unnamed file nor read a renamed one through a second descriptor.
    in_place,
};

struct open_file {
    int descriptor = -1;  // -1 once closed
    placement place = placement::stream;
    output_target target;
    std::string hidden;         // the run's own name beside the target while one stands there
    std::string in_place_path;  // placement::in_place: the name it is written under
    file_identity identity;
    // The bytes written, in order or at offsets, which the encoding threads add to in turn:
    // the encoding's length once it is whole.
    std::atomic<std::uint64_t> written{0};
    std::atomic<int> failure{0};  // the errno of the first failed write, from any thread
};

}  // namespace encoded_output_detail

namespace {

using encoded_output_detail::open_file;
using encoded_output_detail::placement;
using file_handle = std::unique_ptr<open_file, encoded_output_detail::abandon_file>;

bool record_identity(open_file& file) {
    struct stat status {};
    if (fstat(file.descriptor, &status) != 0) {
        return false;
    }
    file.identity = identity_of(status);
    return true;
}

#ifndef __EMSCRIPTEN__

// Tries of a hidden name before giving up: each is new and unpredictable, so a second try is
// needed only when somebody made that very name meanwhile.
constexpr int hidden_name_tries = 16;

// A hidden name nobody can guess: ".huffman-" and twelve letters and digits from the kernel's
// random source, short enough beside a name of any length the folder allows.
std::string random_hidden_name() {
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char random[12];
    if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
        std::random_device device;
        for (unsigned char& byte : random) {
            byte = static_cast<unsigned char>(device());
        }
    }
    std::string name = ".huffman-";
    for (const unsigned char byte : random) {
        name += letters[byte % (sizeof letters - 1)];
    }
    return name;
}

// The file's entry in /proc, through which a file with no name is linked to one.
std::string self_entry(int descriptor) { return "/proc/self/fd/" + std::to_string(descriptor); }

bool proc_is_there() { return access("/proc/self/fd", X_OK) == 0; }

// Makes the new file under a hidden name of its own in the target's folder, doomed at once.
bool make_hidden(open_file& file, mode_t mode) {
    const int folder = file.target.folder.get();
    for (int attempt = 0; attempt < hidden_name_tries; ++attempt) {
        const held_signals held;
        std::string name = random_hidden_name();
        file.descriptor =
            openat(folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (file.descriptor < 0) {
            if (errno == EEXIST) {
                continue;
            }
            return false;
        }
        file.place = placement::hidden;
        file.hidden = std::move(name);
        // On failure the handle's abandon removes it.
        return record_identity(file) &&
               doom_on_interrupt(folder, file.hidden.c_str(), file.identity);
    }
    errno = EEXIST;
    return false;
}

// The new regular file in the target's folder: with no name where it can be, else hidden;
// with the older file's permissions and, where the runner may set them, its owner and group;
// sized to `length`. False, with errno set, when it cannot be made or the file system has no
// room for it.
bool make_new(open_file& file, std::uint64_t length) {
    const std::optional<found_file>& older = file.target.older;
    // Made for the user alone until it takes the older file's mode; without an older file, as
    // any new file is made, under the umask.
    const mode_t mode = older ? 0600 : 0666;
    const bool linkable = proc_is_there();
    file.descriptor =
        linkable ? openat(file.target.folder.get(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode) : -1;
    if (file.descriptor >= 0) {
        file.place = placement::unnamed;
        if (!record_identity(file)) {
            return false;
        }
    } else if (!linkable || errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) {
        if (!make_hidden(file, mode)) {
            return false;
        }
    } else {
        return false;
    }
    if (older) {
        if (fchown(file.descriptor, older->owner, older->group) != 0) {
            [[maybe_unused]] const int group_only =
                fchown(file.descriptor, static_cast<uid_t>(-1), older->group);
        }
        if (fchmod(file.descriptor, older->mode & 0777) != 0) {
            return false;
        }
    }
    if (length > 0) {
        int sized = 0;
        do {
            sized = fallocate(file.descriptor, 0, 0, static_cast<off_t>(length));
        } while (sized != 0 && errno == EINTR);
        // A file system that cannot reserve space is no failure; one that has no room is.
        if (sized != 0 && (errno == ENOSPC || errno == EFBIG || errno == EDQUOT)) {
            return false;
        }
    }
    return true;
}

// The new file's name where nothing stood at the walk: linked there, or renamed there from its
// hidden name, but only while nothing stands there still.
std::optional<output_failure> take_empty_name(open_file& file) {
    const int folder = file.target.folder.get();
    const char* const name = file.target.name.c_str();
    const bool taken =
        file.place == placement::unnamed
            ? linkat(AT_FDCWD, self_entry(file.descriptor).c_str(), folder, name,
                     AT_SYMLINK_FOLLOW) == 0
            : renameat2(folder, file.hidden.c_str(), folder, name, RENAME_NOREPLACE) == 0;
    if (!taken) {
        // A file came to the name since it was found empty: it is not this run's to replace.
        return output_failure{errno, errno == EEXIST ? changed_name_reason : nullptr};
    }
    spare_on_interrupt();
    file.hidden.clear();
    return std::nullopt;
}

// Links the unnamed file to a hidden name of the run's own beside the older file, so that one
// rename can then exchange the two.
std::optional<output_failure> link_hidden(open_file& file) {
    const std::string self = self_entry(file.descriptor);
    for (int attempt = 0; file.hidden.empty(); ++attempt) {
        std::string hidden = random_hidden_name();
        if (linkat(AT_FDCWD, self.c_str(), file.target.folder.get(), hidden.c_str(),
                   AT_SYMLINK_FOLLOW) == 0) {
            file.hidden = std::move(hidden);
        } else if (errno != EEXIST || attempt + 1 == hidden_name_tries) {
            return output_failure{errno};
        }
    }
    file.place = placement::hidden;
    return std::nullopt;
}

// Puts the new file, under its hidden name, in the place of the older one by one exchange, and
// removes the older one from the hidden name it then has; the exchange is undone unless what it
// took from the name is the very file the walk found.
std::optional<output_failure> exchange_with_older(open_file& file) {
    const int folder = file.target.folder.get();
    const char* const name = file.target.name.c_str();
    const char* const hidden = file.hidden.c_str();
    const file_identity older = file.target.older->identity;
    if (renameat2(folder, hidden, folder, name, RENAME_EXCHANGE) != 0) {
        if (errno != EINVAL) {
            return output_failure{errno};
        }
        // A file system that cannot exchange: the name checked, then renamed over, which leaves
        // only the instant between the two to a change of the name.
        struct stat at_name {};
        if (fstatat(folder, name, &at_name, AT_SYMLINK_NOFOLLOW) != 0 ||
            identity_of(at_name) != older) {
            return output_failure{0, changed_name_reason};
        }
        if (renameat(folder, hidden, folder, name) != 0) {
            return output_failure{errno};
        }
    } else {
        struct stat swapped {};
        if (fstatat(folder, hidden, &swapped, AT_SYMLINK_NOFOLLOW) != 0 ||
            identity_of(swapped) != older) {
            renameat2(folder, hidden, folder, name, RENAME_EXCHANGE);
            return output_failure{0, changed_name_reason};
        }
        unlinkat(folder, hidden, 0);
    }
    spare_on_interrupt();
    file.hidden.clear();
    return std::nullopt;
}

// Gives the new file, closed for writing and open on file.descriptor for reading, its name,
// with the terminating signals held back so that the hidden name and its record go together.
std::optional<output_failure> put_in_place(open_file& file) {
    const held_signals held;
    if (!file.target.older) {
        return take_empty_name(file);
    }
    if (file.place == placement::unnamed) {
        if (const std::optional<output_failure> failure = link_hidden(file)) {
            return failure;
        }
    }
    if (!doom_on_interrupt(file.target.folder.get(), file.hidden.c_str(), file.identity,
                           file.target.older->identity)) {
        return output_failure{ENAMETOOLONG};
    }
    return exchange_with_older(file);
}

// Closes the descriptor that wrote the file, keeping a second one on it for reading: a full
// disk or a lost server may show only at the close.
bool close_for_writing(open_file& file) {
    const int reading = fcntl(file.descriptor, F_DUPFD_CLOEXEC, 3);
    if (reading < 0) {
        return false;
    }
    const int written = std::exchange(file.descriptor, reading);
    return close(written) == 0;
}

#else

// The WebAssembly build's file, written under its own name (placement::in_place); none, with
// the failure in `failure`, when it cannot be.
file_handle open_in_place(const std::string& path, int input_descriptor,
                          std::optional<output_failure>& failure) {
    struct stat input {};
    struct stat named {};
    if (fstat(input_descriptor, &input) != 0) {
        failure = output_failure{errno};
        return nullptr;
    }
    if (stat(path.c_str(), &named) == 0 && identity_of(named) == identity_of(input)) {
        failure = output_failure{0, same_as_input_reason};
        return nullptr;
    }
    file_handle file(new open_file);
    file->place = placement::in_place;
    file->in_place_path = path;
    file->descriptor = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (file->descriptor < 0 || !record_identity(*file)) {
        failure = output_failure{errno};
        return nullptr;
    }
    return file;
}

// Nothing to close apart or to put in place: the file is written under its name.
bool close_for_writing(open_file&) { return true; }
std::optional<output_failure> put_in_place(open_file&) { return std::nullopt; }

#endif

}  // namespace

void encoded_output_detail::abandon_file::operator()(open_file* raw) const {
    const std::unique_ptr<open_file> file(raw);
    const int failure = errno;  // the caller may still want to know why the file failed
    if (!file->hidden.empty()) {
        struct stat found {};
        if (fstatat(file->target.folder.get(), file->hidden.c_str(), &found, AT_SYMLINK_NOFOLLOW) ==
                0 &&
            identity_of(found) == file->identity) {
            unlinkat(file->target.folder.get(), file->hidden.c_str(), 0);
        }
        spare_on_interrupt();
    }
    if (!file->in_place_path.empty()) {
        struct stat found {};
        if (stat(file->in_place_path.c_str(), &found) == 0 &&
            identity_of(found) == file->identity) {
            unlink(file->in_place_path.c_str());  // a part of an encoding would pass for one
        }
    }
    if (file->descriptor >= 0) {
        close(file->descriptor);
    }
    errno = failure;
}

int encoded_output::write_failure() const { return file_ ? file_->failure.load() : 0; }

bool encoded_output::is_stream() const { return file_ && file_->place == placement::stream; }

bool encoded_output::takes_at_offsets() const { return file_ && file_->place != placement::stream; }

bool encoded_output::take(std::span<const char> bytes) { return write_at(nullptr, bytes); }

bool encoded_output::take_at(std::uint64_t offset, std::span<const char> bytes) {
    assert(takes_at_offsets());
    return write_at(&offset, bytes);
}

bool encoded_output::write_at(std::uint64_t* offset, std::span<const char> bytes) {
    assert(file_);
    while (!bytes.empty()) {
        const ssize_t done = offset == nullptr
                                 ? ::write(file_->descriptor, bytes.data(), bytes.size())
                                 : pwrite(file_->descriptor, bytes.data(), bytes.size(),
                                          static_cast<off_t>(*offset));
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
        if (offset != nullptr) {
            *offset += count;
        }
        bytes = bytes.subspan(count);
    }
    return true;
}

std::optional<output_failure> encoded_output::finish(unique_file* contents) {
    assert(file_);
    open_file& file = *file_;
    if (file.place == placement::stream) {
        const std::unique_ptr<open_file> held(file_.release());
        if (close(std::exchange(held->descriptor, -1)) != 0) {
            return output_failure{errno};
        }
        return std::nullopt;
    }
    if (ftruncate(file.descriptor, static_cast<off_t>(file.written.load())) != 0 ||
        (file.place != placement::in_place && !close_for_writing(file))) {
        const output_failure failure{errno};
        abandon();
        return failure;
    }
    if (file.place != placement::in_place) {
        if (const std::optional<output_failure> failure = put_in_place(file)) {
            abandon();
            return failure;
        }
    }
    const std::unique_ptr<open_file> held(file_.release());
    const int descriptor = std::exchange(held->descriptor, -1);
    if (contents == nullptr) {
        // A file written in place is closed only now, and its close is checked; the others
        // were closed for writing before they were put in place.
        if (close(descriptor) != 0 && held->place == placement::in_place) {
            return output_failure{errno};
        }
        return std::nullopt;
    }
    contents->reset(lseek(descriptor, 0, SEEK_SET) == 0 ? fdopen(descriptor, "r") : nullptr);
    if (!*contents) {
        const output_failure failure{errno};
        close(descriptor);
        return failure;
    }
    return std::nullopt;
}

void encoded_output::abandon() { file_.reset(); }

opened_output open_encoded_output(const std::string& path, int input_descriptor,
                                  std::uint64_t length) {
    opened_output opened;
#ifdef __EMSCRIPTEN__
    static_cast<void>(length);
    opened.file.file_ = open_in_place(path, input_descriptor, opened.failure);
    return opened;
#else
    resolved_output resolved = resolve_output(path, input_descriptor);
    if (resolved.failure) {
        opened.failure = resolved.failure;
        return opened;
    }
    file_handle file(new open_file);
    file->target = std::move(resolved.target);
    if (file->target.is_stream()) {
        file->descriptor = file->target.stream.release();
        if (!record_identity(*file)) {
            opened.failure = output_failure{errno};
            return opened;
        }
    } else if (!make_new(*file, length)) {
        opened.failure = output_failure{errno};
        return opened;
    }
    opened.file.file_.reset(file.release());
    return opened;
#endif
}

opened_output open_encoded_stdout(int input_descriptor) {
    opened_output opened;
    struct stat input {};
    struct stat console {};
    if (fstat(input_descriptor, &input) != 0 || fstat(STDOUT_FILENO, &console) != 0) {
        opened.failure = output_failure{errno};
        return opened;
    }
    if (identity_of(console) == identity_of(input)) {
        opened.failure = output_failure{0, same_as_input_reason};
        return opened;
    }
    file_handle file(new open_file);
    file->descriptor = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    if (file->descriptor < 0 || !record_identity(*file)) {
        opened.failure = output_failure{errno};
        return opened;
    }
    opened.file.file_.reset(file.release());
    return opened;
}

}  // namespace huffman
