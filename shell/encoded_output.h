// SPDX-License-Identifier: MIT
// encoded_output.h -- the encoded file as a run writes it: a new file, put in place only whole.
//
// Under the encoded file's name there is the older file, byte for byte, until the whole new
// file replaces it in one rename; with no older file, nothing until the whole new file is linked
// there. The encoding has no length and no checksum, so a prefix, or a new start over an older
// tail, would pass for a whole one, and a reader copying the file meanwhile, or another run
// reading it back, must see one file or the other, never a mixture. So the older file's blocks
// are never written:
// - the new file is made with no name (O_TMPFILE) in the folder of the file it replaces, as the
//   name's one walk found it (output_target.h), and sized at once to the encoding's length, so
//   that a full disk or a size limit shows before any text is written;
// - once written and closed, it is linked to the name where nothing stood, or linked to a hidden
//   name of the run's own and exchanged with the older file in one rename; the name is replaced
//   only while it still is the very file the walk found, else the exchange is undone, the older
//   file kept, and the run told "changed while it was being replaced";
// - where the file system makes no unnamed files, or no /proc is there to link one, the new file
//   is made under a hidden name of the run's own, unpredictable and created exclusively, which a
//   failure or a terminating signal removes (interrupt_cleanup.h).
// Only SIGKILL or a crash in the instant of the replacement can leave a hidden name behind.
// The new file takes the older one's permission bits (no set-id bits), and its owner and group
// where the runner may set them; the older file itself is never written, chmod-ed or chown-ed.
//
// A stream (a descriptor of the run's own, a FIFO, a device) is written once, from where it
// stands, never rewound, sized or replaced.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "block_stream.h"
#include "byte_sink.h"
#include "output_target.h"

namespace huffman {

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

    // Whether the file is written as a stream: it cannot be read back, nor sized, nor replaced.
    bool is_stream() const;

    // Writes all of `bytes` after what was written so far, through the descriptor, resuming
    // after interruptions and short writes. False, with errno set, when a write fails; the file
    // is then still held, to be abandoned. Needs a file held. The parallel encoder calls it
    // from its threads in turn, one call finished before the next begins.
    [[nodiscard]] bool take(std::span<const char> bytes) override;

    // A new regular file, sized at once, takes its bytes at offsets too (take_at, as take but
    // at `offset`); a stream only in order.
    bool takes_at_offsets() const override;
    [[nodiscard]] bool take_at(std::uint64_t offset, std::span<const char> bytes) override;

    // Closes the file and, for a regular file, cuts it to the length written and puts it in
    // place under its name. Nothing when the name now holds exactly what was written; otherwise
    // why not, with the older file (if any) still under the name. With `contents`, a regular
    // file put in place is also handed back there, open for reading from its start through this
    // run's own descriptor (never by name again); a stream leaves it empty. Either way the handle
    // holds no file afterwards.
    [[nodiscard]] std::optional<output_failure> finish(unique_file* contents = nullptr);

    // Drops the new file: it never had the name, and a hidden name of its own is removed.
    // Nothing happens when no file is held. The destructor abandons a file not finished.
    void abandon();

  private:
    // take and take_at: at `offset`, advanced as bytes are written, or after what was written.
    bool write_at(std::uint64_t* offset, std::span<const char> bytes);

    friend opened_output open_encoded_output(const std::string& path, int input_descriptor,
                                             std::uint64_t length);
    friend opened_output open_encoded_stdout(int input_descriptor);
    std::unique_ptr<encoded_output_detail::open_file, encoded_output_detail::abandon_file> file_;
};

struct opened_output {
    std::optional<output_failure> failure;  // when set, no file is held and nothing was written
    encoded_output file;
};

// Opens the encoded file at `path` as described above, for an encoding of `length` bytes (to
// which a new regular file is sized at once), comparing what the name leads to with the input
// open on `input_descriptor`. A relative `path` is taken from the working folder once, at this
// call. Opening a FIFO waits for its reader.
[[nodiscard]] opened_output open_encoded_output(const std::string& path, int input_descriptor,
                                                std::uint64_t length);

// The process's standard output as the encoded file, a stream; refused when it is the input.
[[nodiscard]] opened_output open_encoded_stdout(int input_descriptor);

}  // namespace huffman
