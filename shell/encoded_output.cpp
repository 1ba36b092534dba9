// encoded_output.cpp -- opening, writing, finishing and abandoning the encoded file.
#include "encoded_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cassert>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

namespace huffman {

namespace encoded_output_detail {

// The signals by which a user or the loss of a terminal asks a run to end.
constexpr std::array<int, 3> abandoning_signals = {SIGINT, SIGTERM, SIGHUP};

struct open_file {
    int descriptor = -1;  // -1 once closed
    std::string path;
    dev_t device = 0;
    ino_t inode = 0;
    bool regular = false;    // it has a length to cut
    bool removable = false;  // the name itself is this regular file, not a link that leads to it
    // The length written: the end of the sequential writes, or of the furthest write at an
    // offset, which several threads may make at once.
    std::atomic<std::uint64_t> written{0};
    std::array<struct sigaction, abandoning_signals.size()> previous{};
    std::array<bool, abandoning_signals.size()> handled{};
};

}  // namespace encoded_output_detail

namespace {

using encoded_output_detail::abandoning_signals;
using encoded_output_detail::open_file;

constexpr std::size_t path_room = 4096;  // PATH_MAX on Linux

// What the signal handler needs to abandon the file being written. A handler can reach no
// state but static storage, so this record is the one piece of global state in the program.
// It holds copies rather than a pointer to the open file, so that the handler never reads
// memory being freed. `descriptor` is stored last when the record is filled and first when it
// is cleared; the handler reads the rest only after seeing it set.
struct signal_target {
    std::atomic<int> descriptor{-1};  // -1: no file is being written
    bool truncate = false;
    bool remove = false;  // false too when the path does not fit: the file is then only emptied
    dev_t device = 0;
    ino_t inode = 0;
    char path[path_room] = {};
};
static_assert(std::atomic<int>::is_always_lock_free,
              "a signal handler may read only lock-free atomics");
constinit signal_target target;

bool same_file(const struct stat& a, dev_t device, ino_t inode) {
    return a.st_dev == device && a.st_ino == inode;
}

// Empties the file and removes its name, as the run's file recorded in `target` needs. Only
// async-signal-safe calls: this is the signal handler's whole work.
void discard_target() {
    const int descriptor = target.descriptor.load();
    if (descriptor < 0) {
        return;
    }
    if (target.truncate) {
        // Other threads may still be writing at their offsets through the descriptor: it is
        // pointed at /dev/null first, so that no write lands after the file is emptied.
        const int file = dup(descriptor);
        const int null_device = open("/dev/null", O_WRONLY);
        if (null_device >= 0) {
            dup2(null_device, descriptor);
        }
        [[maybe_unused]] const int ignored = ftruncate(file >= 0 ? file : descriptor, 0);
    }
    struct stat name {};
    if (target.remove && lstat(target.path, &name) == 0 &&
        same_file(name, target.device, target.inode)) {
        unlink(target.path);
    }
}

extern "C" void abandon_on_signal(int signal_number) {
    discard_target();
    // End the process as the signal would have ended it without this handler, so that the
    // parent sees the signal and not an exit status.
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    sigaction(signal_number, &default_action, nullptr);
    sigset_t unblocked;
    sigemptyset(&unblocked);
    sigaddset(&unblocked, signal_number);
    sigprocmask(SIG_UNBLOCK, &unblocked, nullptr);
    raise(signal_number);
}

void arm_signals(open_file& file) {
    assert(target.descriptor.load() < 0 && "only one encoded file is written at a time");
    target.truncate = file.regular;
    target.remove = file.removable && file.path.size() < path_room;
    target.device = file.device;
    target.inode = file.inode;
    if (target.remove) {
        std::memcpy(target.path, file.path.c_str(), file.path.size() + 1);
    }
    target.descriptor.store(file.descriptor);

    struct sigaction action {};
    action.sa_handler = abandon_on_signal;
    sigemptyset(&action.sa_mask);
    for (const int signal_number : abandoning_signals) {
        sigaddset(&action.sa_mask, signal_number);  // one handler at a time
    }
    for (std::size_t i = 0; i < abandoning_signals.size(); ++i) {
        sigaction(abandoning_signals[i], nullptr, &file.previous[i]);
        // A signal ignored by whoever started the run (nohup, a shell's background job)
        // stays ignored, as it would have without the handler.
        file.handled[i] = file.previous[i].sa_handler != SIG_IGN;
        if (file.handled[i]) {
            sigaction(abandoning_signals[i], &action, nullptr);
        }
    }
}

void disarm_signals(open_file& file) {
    target.descriptor.store(-1);
    for (std::size_t i = 0; i < abandoning_signals.size(); ++i) {
        if (file.handled[i]) {
            sigaction(abandoning_signals[i], &file.previous[i], nullptr);
            file.handled[i] = false;
        }
    }
}

// True when `path` still leads to the file, by stat (through links) or lstat (the name itself).
bool leads_to(const open_file& file, int (*status_of)(const char*, struct stat*)) {
    struct stat status {};
    return status_of(file.path.c_str(), &status) == 0 && same_file(status, file.device, file.inode);
}

// Empties the file, through its descriptor while it is open and through its name once closed,
// and removes its name when the name is its own. Emptied first, so that no other hard link
// keeps a part of an encoding either.
void discard(const open_file& file) {
    if (file.regular) {
        if (file.descriptor >= 0) {
            [[maybe_unused]] const int ignored = ftruncate(file.descriptor, 0);
        } else if (leads_to(file, stat)) {
            [[maybe_unused]] const int ignored = truncate(file.path.c_str(), 0);
        }
    }
    if (file.removable && leads_to(file, lstat)) {
        unlink(file.path.c_str());
    }
}

}  // namespace

void encoded_output_detail::abandon_file::operator()(open_file* raw) const {
    const std::unique_ptr<open_file> file(raw);
    const int failure = errno;  // the caller may still want to know why the file failed
    discard(*file);
    disarm_signals(*file);
    close(file->descriptor);
    errno = failure;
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
            return false;
        }
        const auto count = static_cast<std::size_t>(done);
        file_->written += count;
        bytes = bytes.subspan(count);
    }
    return true;
}

bool encoded_output::takes_at_offsets() const { return file_ && file_->regular; }

bool encoded_output::take_at(std::uint64_t offset, std::span<const char> bytes) {
    assert(takes_at_offsets());
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = pwrite(file_->descriptor, bytes.data() + done, bytes.size() - done,
                                 static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            if (n == 0) {
                errno = EIO;
            }
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    const std::uint64_t end = offset + bytes.size();
    std::uint64_t furthest = file_->written.load();
    while (furthest < end && !file_->written.compare_exchange_weak(furthest, end)) {
    }
    return true;
}

output_status encoded_output::finish() {
    assert(file_);
    if (file_->regular &&
        ftruncate(file_->descriptor, static_cast<off_t>(file_->written.load())) != 0) {
        abandon();
        return output_status::cannot_write;
    }
    // The file is whole from here on: a signal may end the run as if no handler stood.
    const std::unique_ptr<open_file> file(file_.release());
    disarm_signals(*file);
    const int descriptor = file->descriptor;
    file->descriptor = -1;
    // A full disk or a lost server may show only now.
    if (close(descriptor) != 0) {
        const int failure = errno;
        discard(*file);
        errno = failure;
        return output_status::cannot_write;
    }
    return output_status::ok;
}

void encoded_output::abandon() { file_.reset(); }

opened_output open_encoded_output(const char* path, int input_descriptor) {
    opened_output opened;
    auto file = std::make_unique<open_file>();
    file->path = path;
    struct stat input {};
    if (fstat(input_descriptor, &input) != 0) {
        return opened;
    }
    // A name that already leads to the input is refused before the open, which for a FIFO
    // would wait for a reader; the check by descriptors below settles every other case.
    struct stat named {};
    if (stat(path, &named) == 0 && same_file(named, input.st_dev, input.st_ino)) {
        opened.status = output_status::same_as_input;
        return opened;
    }
    file->descriptor = open(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    struct stat output {};
    if (file->descriptor < 0 || fstat(file->descriptor, &output) != 0) {
        const int failure = errno;
        if (file->descriptor >= 0) {
            close(file->descriptor);
        }
        errno = failure;
        return opened;
    }
    // Decided by the open descriptors, not by names, so that no link gets past it. Nothing
    // has been written: the open neither empties nor creates a file that already exists.
    if (same_file(output, input.st_dev, input.st_ino)) {
        close(file->descriptor);
        opened.status = output_status::same_as_input;
        return opened;
    }
    file->device = output.st_dev;
    file->inode = output.st_ino;
    file->regular = S_ISREG(output.st_mode);
    struct stat name {};
    file->removable = file->regular && lstat(path, &name) == 0 && S_ISREG(name.st_mode) &&
                      same_file(name, output.st_dev, output.st_ino);
    arm_signals(*file);
    opened.file.file_.reset(file.release());
    opened.status = output_status::ok;
    return opened;
}

}  // namespace huffman
