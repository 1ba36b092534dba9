// SPDX-License-Identifier: MIT
// run_input.cpp -- opening, spooling, counting and re-reading the input of a run.
#include "run_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifndef __EMSCRIPTEN__
#include <linux/magic.h>
#include <sys/statfs.h>
#endif

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "encoded_file.h"
#include "page_buffer.h"
#include "stage_progress.h"

namespace huffman {

namespace {

// Joins seconds and nanoseconds into one number so that file_state can compare times with plain
// equality: 2 s and 5 ns give 2000000005. The cast comes before the multiplication, which keeps
// the product in 64 bits even where time_t is narrower.
std::int64_t nanoseconds(const struct timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

// The state of the open `file`, or none when fstat fails.
std::optional<file_state> state_of(std::FILE* file) {
    struct stat status {};
    if (fstat(fileno(file), &status) != 0) {
        return std::nullopt;
    }
    // Both times are kept because a program can set the modification time back, while doing so
    // moves the change time on.
    return file_state{static_cast<std::int64_t>(status.st_size), nanoseconds(status.st_mtim),
                      nanoseconds(status.st_ctim)};
}

// Whether the file system of `descriptor` makes its files up as they are read (/proc, /sys and
// their kind): their reported size is no length, and a second read may give another text.
bool made_up_when_read(int descriptor) {
#ifdef __EMSCRIPTEN__
    static_cast<void>(descriptor);
    return false;  // the page's files are its own, in memory
#else
    struct statfs system {};
    // A file system that cannot be identified counts as an ordinary one; the file is then read in
    // place and held to its watched state.
    if (fstatfs(descriptor, &system) != 0) {
        return false;
    }
    switch (system.f_type) {
        case PROC_SUPER_MAGIC:
        case SYSFS_MAGIC:
        case DEBUGFS_MAGIC:
        case TRACEFS_MAGIC:
        case SECURITYFS_MAGIC:
        case CGROUP_SUPER_MAGIC:
        case CGROUP2_SUPER_MAGIC:
            return true;
        default:
            return false;
    }
#endif
}

std::string stored_reason(const std::string& folder, int error) {
    return "cannot be stored in " + shown_name(folder) + ": " + reason_of(error);
}

// Copies what is left of `from` into an unnamed temporary file, rewound to its start. Stops at
// the first failure, with a message naming the stream, or the temporary folder and the reason:
// an endless input that fills the folder ends the run there.
bool spool(run_input& input, std::FILE* from, const run_context& run) {
    const std::string folder = temporary_folder();
    input.spool = unnamed_temporary_file();
    if (!input.spool) {
        run.report.file_failed(input.name(), stored_reason(folder, errno));
        return false;
    }
    stage_progress shown(run, "Reading standard input", from, false);
    const page_buffer<unsigned char> buffer = page_aligned<unsigned char>(io_block_size);
    std::uint64_t size = 0;
    // Starting `got` at a full block lets the loop begin; a short read ends it. fread fills the
    // block even from a pipe that delivers small pieces, so short means end or error. An input of
    // exactly two blocks takes a third read that gives 0 and writes nothing.
    for (std::size_t got = io_block_size; got == io_block_size;) {
        got = std::fread(buffer.get(), 1, io_block_size, from);
        if (got > 0 && std::fwrite(buffer.get(), 1, got, input.spool.get()) != got) {
            run.report.file_failed(input.name(), stored_reason(folder, errno));
            return false;
        }
        size += got;
        if (shown.meter() != nullptr) {
            shown.meter()->add(got);
        }
    }
    // The loop ends alike at the end of the input and at a read error; only this test keeps a
    // truncated copy from passing for the whole text.
    if (std::ferror(from) != 0) {
        run.report.file_failed(input.name(), reason_of(errno));
        return false;
    }
    // The flush brings out write errors still hidden in the buffer, such as a full folder, and the
    // seek is required before a stream just written may be read.
    if (std::fflush(input.spool.get()) != 0 || std::fseek(input.spool.get(), 0, SEEK_SET) != 0) {
        run.report.file_failed(input.name(), stored_reason(folder, errno));
        return false;
    }
    input.size = size;
    return true;
}

}  // namespace

std::string run_input::name() const {
    return files->input_is_stdin ? "standard input" : files->input;
}

int run_input::users_descriptor() const { return source ? fileno(source.get()) : STDIN_FILENO; }

std::FILE* run_input::rewound() const {
    // The spool goes first: for a named FIFO `source` is open as well, but its bytes are already
    // used up.
    std::FILE* const file = spool ? spool.get() : source.get();
    if (file == nullptr || std::fseek(file, 0, SEEK_SET) != 0) {
        return nullptr;
    }
    // fseek clears the end-of-file mark but not the error mark, which a later pass would take for
    // a failure of its own.
    std::clearerr(file);
    return file;
}

// When fstat fails, state_of gives none, which never equals a set `watched`, so the file counts as
// changed.
bool run_input::unchanged(std::FILE* file) const { return !watched || state_of(file) == watched; }

bool run_input::same_text(const symbol_counts& counts_read, std::uint64_t bytes_read) const {
    // The arrays are compared whole, byte for byte, so entries that no symbol uses must hold the
    // same values in both counts.
    return std::memcmp(counts_read.occurrence, counts.occurrence, sizeof counts.occurrence) == 0 &&
           counts_read.num_seen == counts.num_seen &&
           std::memcmp(counts_read.first_seen, counts.first_seen, sizeof counts.first_seen) == 0 &&
           bytes_read == size;
}

bool count_input(const run_files& files, const run_context& run, run_input& input) {
    // Set before anything can fail, since name() reads it for each message. Only the pointer is
    // kept, so `files` must outlive `input`.
    input.files = &files;
    if (files.input_is_stdin && files.input_was_closed) {
        // Not an empty text: there is no text at all.
        run.report.file_failed(input.name(), reason_of(EBADF));
        return false;
    }
    if (!files.input_is_stdin) {
        input.source.reset(std::fopen(files.input.c_str(), "re"));
        if (!input.source) {
            // Saved at once, because building and printing the message may overwrite errno before
            // the ENOENT test below.
            const int failure = errno;
            run.report.file_failed(input.name(), reason_of(failure));
            if (failure == ENOENT && !files.input_given) {
                // The default text is missing: most likely the program was run elsewhere.
                run.report.hint("run it in a folder that holds " + files.input +
                                " (examples/ has a sample), or name the text to code");
            }
            return false;
        }
    }
    std::FILE* const source = files.input_is_stdin ? stdin : input.source.get();
    std::FILE* first_pass = source;
    if (files.input_is_stdin || !can_be_read_twice(source)) {
        if (!spool(input, source, run)) {
            return false;
        }
        first_pass = input.spool.get();
    } else {
        // Taken before the first byte is read, so that a change during the counting shows when the
        // state is compared afterwards.
        input.watched = state_of(source);
        if (!input.watched) {
            run.report.file_failed(input.name(), reason_of(errno));
            return false;
        }
    }
    bool counted = false;
    {
        // The inner block ends the display, erasing its line, before a failure message can be
        // printed.
        stage_progress shown(run, "Counting", first_pass, false);
        errno = 0;
        counted = count_file(first_pass, run.threads, input.counts, input.ranges, shown.meter());
    }
    if (!counted) {
        run.report.file_failed(input.name(), reason_of(errno));
        return false;
    }
    if (input.watched) {
        // Counts of a file that changed while it was read belong to no text.
        if (!input.unchanged(source)) {
            run.report.file_failed(input.name(), changed_input_reason);
            return false;
        }
        // The size fstat gave is the number of bytes counted, as the state was the same before and
        // after the pass. For a spooled input, spool() has already set the size.
        input.size = static_cast<std::uint64_t>(input.watched->size);
    }
    return true;
}

bool encode_again(const run_input& input, const symbol_codes& codes, byte_sink& sink,
                  const run_context& run) {
    std::FILE* const file = input.rewound();
    if (file == nullptr || !input.unchanged(file)) {
        run.report.file_failed(input.name(),
                               file == nullptr ? reason_of(errno) : changed_input_reason);
        return false;
    }
    // Filled only when the text is coded in one sequence. Coding by ranges leaves it empty, so
    // same_text is skipped there and the coder's own status, with the file's state, must tell of a
    // change.
    symbol_counter recount;
    const bool by_ranges = input.ranges.in_parallel();
    errno = 0;
    const encode_result result = by_ranges ? encode_file(codes, input.ranges, file, sink)
                                           : encode_text(codes, file, sink, nullptr, &recount);
    // Tested before the comparison below, because a pass cut short by a read error would also
    // differ in its counts and be reported as a changed input.
    if (result.status == coding_status::input_failed) {
        run.report.file_failed(input.name(), reason_of(errno));
        return false;
    }
    // The state is checked again since the file may have changed after the check at the start.
    // plain_bits holds 8 for each byte read, so 24 bits match a counted size of 3.
    if (result.status == coding_status::input_changed || !input.unchanged(file) ||
        (!by_ranges && !input.same_text(counts_of(recount), result.plain_bits / 8))) {
        run.report.file_failed(input.name(), changed_input_reason);
        return false;
    }
    return true;
}

bool can_be_read_twice(std::FILE* file) {
    struct stat status {};
    // A size of 0 is not trusted as a length, so an empty regular file is spooled too, at the cost
    // of an empty copy.
    return fstat(fileno(file), &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0 &&
           !made_up_when_read(fileno(file));
}

std::string temporary_folder() {
    const char* const named = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset.
    return named != nullptr && *named != '\0' ? named : "/tmp";
}

unique_file unnamed_temporary_file() {
    const std::string folder = temporary_folder();
    int descriptor = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    // These errors can mean that O_TMPFILE is not supported here, so a named file is tried
    // instead. Others, such as a missing permission or a full disk, go straight to the caller in
    // errno.
    if (descriptor < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        std::string pattern = folder + "/huffman-spool-XXXXXX";
        descriptor = mkostemp(pattern.data(), O_CLOEXEC);
        if (descriptor >= 0) {
            // mkostemp has written the real name into `pattern`. Once unlinked, the file lives
            // only as long as its descriptor, so nothing remains in the folder however the run
            // ends.
            unlink(pattern.c_str());
        }
    }
    if (descriptor < 0) {
        return nullptr;
    }
    unique_file file(fdopen(descriptor, "w+"));
    if (!file) {
        // fdopen takes the descriptor over only when it succeeds; otherwise it must be closed here
        // or it leaks.
        close(descriptor);
    }
    return file;
}

}  // namespace huffman
