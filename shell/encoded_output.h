// SPDX-License-Identifier: MIT
// encoded_output.h -- the encoded file as a run writes it: never the input, never half-written.
//
// Under the encoded file's name there is only ever the older file, nothing, or the whole new
// file, whatever ends the run. The encoding has no length and no checksum, so a prefix, or a
// new start over an older tail, would pass for a whole one; the file is therefore never
// written under its own name:
// - an older regular file with one link is renamed aside to `.NAME.partial` in its folder,
//   rewritten there in place (its cached pages reused, which is what makes a rewrite fast),
//   cut to its new length and renamed back once whole;
// - with no older file, the new one is made with no name (O_TMPFILE), sized at once when its
//   length is known, so that a full disk shows before any text is written, and linked into
//   place once whole;
// - an older file with several links, or one that cannot be renamed aside, is replaced by a
//   new file renamed over it; its other names keep the older text.
// Behind a symbolic link, the link's final target is the file replaced and the link stays.
// A failed file is removed; so is the hidden file when a signal ends the run
// (interrupt_cleanup.h). After SIGKILL or a crash at most the one hidden file can remain.
//
// A FIFO, a device or a socket is written as a stream, and so is the process's own standard
// output (named as /dev/stdout, or asked for as such): once, from where it stands, never
// rewound. Whatever stands at the name, it is compared with the input by device and inode, so
// that no link, symbolic or hard, can make the input its own output.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <span>

#include "block_stream.h"
#include "byte_sink.h"

namespace huffman {

enum class output_status {
    ok,
    cannot_write,   // the file could not be opened, written, cut, put in place or closed
    same_as_input,  // the name leads to the input file itself; nothing was written to it
};

struct opened_output;

namespace encoded_output_detail {
struct open_file;
struct abandon_file {
    void operator()(open_file* raw) const;
};
}  // namespace encoded_output_detail

// An encoded file open for writing, and the sink that the encoder writes it through.
class encoded_output final : public byte_sink {
  public:
    encoded_output() = default;  // holds no file
    encoded_output(encoded_output&&) noexcept = default;
    encoded_output& operator=(encoded_output&&) noexcept = default;
    ~encoded_output() = default;

    explicit operator bool() const { return file_ != nullptr; }

    // The errno of the first write that failed, in whichever thread; 0 when none did.
    int write_failure() const;

    // Whether the file is written as a stream: it cannot be read back, nor sized, nor cut.
    bool is_stream() const;

    // Reserves `length` bytes for a regular file that has fewer, so that a full disk shows now.
    // False, with errno set, when the file system has no room; a file system that cannot
    // reserve is no failure.
    [[nodiscard]] bool reserve(std::uint64_t length);

    // Writes all of `bytes` after what was written so far, through the descriptor, resuming
    // after interruptions and short writes. False, with errno set, when a write fails; the file
    // is then still held, to be abandoned. Needs a file held. The parallel encoder calls it
    // from its threads in turn, one call finished before the next begins.
    [[nodiscard]] bool take(std::span<const char> bytes) override;

    // Cuts a regular file to the length written, puts it in place under its name and closes
    // it. Returns ok when the name now holds exactly what was written; otherwise abandons the
    // file and returns cannot_write with errno set. With `contents`, a regular file put in place
    // is also handed back there, open for reading from its start through this run's own
    // descriptor (never by name again); a stream leaves it empty. Either way the handle holds no
    // file afterwards.
    [[nodiscard]] output_status finish(unique_file* contents = nullptr);

    // Removes the new file and closes it; an older file renamed aside is lost with it (it was
    // being written over). Nothing happens when no file is held. The destructor abandons a file
    // not finished.
    void abandon();

  private:
    friend opened_output open_encoded_output(const char* path, int input_descriptor);
    friend opened_output open_encoded_stdout(int input_descriptor);
    std::unique_ptr<encoded_output_detail::open_file, encoded_output_detail::abandon_file> file_;
};

struct opened_output {
    output_status status = output_status::cannot_write;
    encoded_output file;  // holds the file when status is ok, and only then
};

// Opens the encoded file at `path` as described above, and compares it with the input open on
// `input_descriptor`. When it is the same file nothing is written and the status is
// same_as_input. When the open fails the status is cannot_write, with errno set. A relative
// `path` must stay valid: the working directory must not change while the file is held.
// Opening a FIFO waits for its reader.
[[nodiscard]] opened_output open_encoded_output(const char* path, int input_descriptor);

// The process's standard output as the encoded file, a stream; same_as_input when it is the
// input itself.
[[nodiscard]] opened_output open_encoded_stdout(int input_descriptor);

}  // namespace huffman
