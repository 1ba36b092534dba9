// encoded_output.h -- the encoded file as a run writes it: never the input, never half-written.
//
// The file is opened as fopen's "w" opens it (write-only, created when missing) but without
// emptying it first: an existing regular file is rewritten in place and cut to its new length
// when finished, which spares the file system freeing and allocating all its blocks again. A
// FIFO or a device is written as a stream. Whatever stands at the name, the file is compared
// with the input by device and inode right after the open, so that no link, symbolic or hard,
// can make the input its own output.
//
// Until it is finished, a file that fails to be written, or whose run is interrupted by
// SIGINT, SIGTERM or SIGHUP, is abandoned: removed when the name is a plain regular file (which
// includes one this run created), otherwise cut to zero length where it has a length. No ending
// leaves behind a prefix of the new encoding, or one followed by the tail of an older one.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "byte_sink.h"

namespace huffman {

enum class output_status {
    ok,
    cannot_write,   // the file could not be opened, written, cut to its length or closed
    same_as_input,  // the name leads to the input file itself; nothing was written to it
};

struct opened_output;

namespace encoded_output_detail {
struct open_file;
struct abandon_file {
    void operator()(open_file* raw) const;
};
}  // namespace encoded_output_detail

// An encoded file open for writing, and the sink that the encoder writes it through. Only one
// may be open at a time in a process, since the signal handlers that abandon it can reach no
// other state than one static record.
class encoded_output final : public byte_sink {
  public:
    encoded_output() = default;  // holds no file
    encoded_output(encoded_output&&) noexcept = default;
    encoded_output& operator=(encoded_output&&) noexcept = default;
    ~encoded_output() = default;

    explicit operator bool() const { return file_ != nullptr; }

    // Writes all of `bytes` after what was written so far, through the descriptor, resuming
    // after interruptions and short writes. False, with errno set, when a write fails; the file
    // is then still held, to be abandoned. Needs a file held.
    [[nodiscard]] bool take(std::span<const char> bytes) override;

    // A regular file also takes bytes at their offsets, from several threads (pwrite), and is
    // cut by finish to the end of the furthest of them.
    bool takes_at_offsets() const override;
    [[nodiscard]] bool take_at(std::uint64_t offset, std::span<const char> bytes) override;

    // Cuts a regular file to the length written, stops the signal handlers and closes the
    // file. Returns ok when the file now holds exactly what was written; otherwise abandons it
    // and returns cannot_write. Either way the handle holds no file afterwards.
    [[nodiscard]] output_status finish();

    // Removes or empties the file (see above), stops the signal handlers and closes it.
    // Nothing happens when no file is held. The destructor abandons a file not finished.
    void abandon();

  private:
    friend opened_output open_encoded_output(const char* path, int input_descriptor);
    std::unique_ptr<encoded_output_detail::open_file, encoded_output_detail::abandon_file> file_;
};

struct opened_output {
    output_status status = output_status::cannot_write;
    encoded_output file;  // holds the file when status is ok, and only then
};

// Opens the file at `path` for writing, as described above, and compares it with the input
// open on `input_descriptor`. When it is the same file it is closed untouched and the status
// is same_as_input. When the open fails the status is cannot_write, with errno set. On ok the
// signal handlers stand until the file is finished or abandoned; a signal that was ignored
// when the file was opened stays ignored. A relative `path` must stay valid: the working
// directory must not change while the file is held. Opening a FIFO waits for its reader.
[[nodiscard]] opened_output open_encoded_output(const char* path, int input_descriptor);

}  // namespace huffman
