// SPDX-License-Identifier: MIT
// encoded_text.cpp -- writing, echoing and decoding the encoded text of a run.
#include "encoded_text.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>
#include <span>

#include "code_decoder.h"
#include "encoded_file.h"
#include "encoded_output.h"
#include "page_buffer.h"
#include "parallel_coder.h"
#include "stage_progress.h"

namespace huffman {

namespace {

// A sink that decodes what it takes and prints the symbols, for a stream output that cannot be
// read back: the decoding of the encoding, as decode_text would print it from the file.
class decoding_sink final : public byte_sink {
  public:
    decoding_sink(const huffman_node* huffman_root, std::FILE* console)
        : machine_(make_decoder(huffman_root)),
          symbols_(page_aligned<char>(decoded_bound(piece))),
          console_(console) {}
    bool take(std::span<const char> bytes) override {
        while (!bytes.empty()) {
            const std::size_t size = std::min(bytes.size(), piece);
            const std::span<const unsigned char> block(
                reinterpret_cast<const unsigned char*>(bytes.data()), size);
            const decoded_block decoded = decode_block(block, machine_, state_, symbols_.get());
            state_ = decoded.state;
            const auto count = static_cast<std::size_t>(decoded.end - symbols_.get());
            std::fwrite(symbols_.get(), 1, count, console_);
            bytes = bytes.subspan(size);
        }
        return true;
    }

  private:
    static constexpr std::size_t piece = io_block_size;
    decoder machine_;
    page_buffer<char> symbols_;
    std::FILE* console_;
    decoder_state state_ = 0;
};

// The input encoded again into the console, as it is or decoded.
bool show_encoded_again(shown_as what, const run_input& input, const coded_text& coded,
                        const run_context& run) {
    const symbol_codes codes = coded.codes.view();
    if (what == shown_as::encoded) {
        stream_sink printed(run.console);
        if (!encode_again(input, codes, printed, run)) {
            return false;
        }
    } else {
        decoding_sink decoded(coded.tree.get(), run.console);
        if (!encode_again(input, codes, decoded, run)) {
            return false;
        }
    }
    std::fputc('\n', run.console);
    return true;
}

}  // namespace

bool write_encoded(const run_input& input, const coded_text& coded, bool show_rate,
                   const run_context& run, unique_file* contents) {
    const run_files& files = *input.files;
    std::FILE* const text = input.rewound();
    if (text == nullptr) {
        run.report.file_failed(input.name(), reason_of(errno));
        return false;
    }
    if (!input.unchanged(text)) {
        run.report.file_failed(input.name(), changed_input_reason);
        return false;
    }
    // What the console holds goes out before an encoded text that may go to the same place.
    std::fflush(run.console);
    opened_output encoded =
        files.encoded_is_stdout
            ? open_encoded_stdout(input.users_descriptor())
            : open_encoded_output(files.encoded, input.users_descriptor(),
                                  encoded_length(input.counts, input.size, coded.codes));
    if (encoded.failure) {
        run.report.file_failed(files.encoded, encoded.failure->text());
        return false;
    }
    const symbol_codes codes = coded.codes.view();
    encode_result result;
    symbol_counter recount;
    const bool in_parallel = input.ranges.in_parallel();
    {
        stage_progress shown(run, "Encoding", text, false);
        // The pass by ranges holds each range to the code length its counts promise; a text
        // counted whole (an empty one) is counted again as it is encoded.
        result = in_parallel ? encode_file(codes, input.ranges, text, encoded.file, shown.meter())
                             : encode_text(codes, text, encoded.file, shown.meter(), &recount);
    }
    const bool changed = result.status == coding_status::input_changed || !input.unchanged(text) ||
                         (result.status == coding_status::done && !in_parallel &&
                          !input.same_text(counts_of(recount), result.plain_bits / 8));
    if (changed || result.status == coding_status::input_failed) {
        const int failure = errno;  // of the failed read, as the pass leaves it
        encoded.file.abandon();     // no encoded file is put in place for a text that changed
        run.report.file_failed(input.name(), changed ? changed_input_reason : reason_of(failure));
        return false;
    }
    if (result.status == coding_status::output_failed) {
        const int failure = encoded.file.write_failure();
        encoded.file.abandon();
        if (files.encoded_is_stdout) {
            // Told as every failed write of standard output is told.
            report_stream_failure(run.report.program_name(),
                                  {output_write_error, failure != 0 ? failure : EIO});
        } else {
            run.report.file_failed(files.encoded, reason_of(failure));
        }
        return false;
    }
    // A full disk may show only when the file is closed, so the rate waits for the close.
    if (const std::optional<output_failure> failure = encoded.file.finish(contents)) {
        run.report.file_failed(files.encoded, failure->text());
        return false;
    }
    if (show_rate) {
        print_compression_rate(run.console, result);
    }
    return true;
}

bool show_encoded(shown_as what, const run_input& input, const coded_text& coded,
                  std::FILE* contents, const run_context& run, stream_failure& console_failure) {
    if (contents == nullptr) {
        return show_encoded_again(what, input, coded, run);
    }
    bool read = false;
    {
        stage_progress shown(run, what == shown_as::encoded ? "Echoing" : "Decoding", contents,
                             true);
        errno = 0;
        read = std::fseek(contents, 0, SEEK_SET) == 0 &&
               (what == shown_as::encoded ? print_encoded_text(contents, run.console, shown.meter())
                                          : decode_file(coded.tree.get(), contents, run.threads,
                                                        run.console, shown.meter()));
        // The text on the screen before the display is erased.
        console_failure = flush_output(run.console);
    }
    if (console_failure) {
        return false;
    }
    if (!read) {
        run.report.file_failed(input.files->encoded, reason_of(errno));
        return false;
    }
    return true;
}

}  // namespace huffman
