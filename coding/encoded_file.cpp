// SPDX-License-Identifier: MIT
// encoded_file.cpp -- the three operations on the encoded text, over streams in large blocks.
#include "encoded_file.h"

#include <sys/stat.h>
#include <unistd.h>
#ifndef __EMSCRIPTEN__
#include <sys/sendfile.h>
#endif

#include <algorithm>
#include <cerrno>
#include <span>

#include "block_stream.h"
#include "buffered_output.h"
#include "code_decoder.h"
#include "pair_encoder.h"

namespace huffman {

namespace {

// The input goes to the encoding loop in pieces (encode_piece) whose codes fit in the room left,
// so that the loop tests nothing but its end.
constexpr std::size_t encode_buffer_size = std::size_t{256} << 10;
static_assert(encoded_bound(encode_piece) <= encode_buffer_size);

void encode_into(std::span<const unsigned char> block, const pair_codes& table,
                 buffered_output& out) {
    for (std::size_t start = 0; start < block.size() && !out.failed; start += encode_piece) {
        if (out.room() < encoded_bound(encode_piece)) {
            flush(out);
        }
        const std::span<const unsigned char> piece =
            block.subspan(start, std::min(encode_piece, block.size() - start));
        char* const begin = out.end();
        out.used += static_cast<std::size_t>(encode_block(piece, table, begin) - begin);
    }
}

// Copies `encoded` from where it stands to its end onto `console` inside the kernel
// (copy_file_range to a regular file, sendfile to a pipe, a device or a socket), so that the
// code characters never pass through this process. Leaves `encoded` where the copy stopped
// and gives false when the kernel cannot or did not copy it all: the buffered copy then goes
// on from there, and meets any read or write error again itself.
#ifdef __EMSCRIPTEN__
// The page's C library has neither call; its files are memory, copied as fast either way.
bool copy_in_kernel(std::FILE*, std::FILE*, progress_meter*) { return false; }
#else
// The echo goes in steps of this size, so that the progress display moves.
constexpr std::size_t copy_step = std::size_t{8} << 20;

bool copy_in_kernel(std::FILE* encoded, std::FILE* console, progress_meter* meter) {
    const int from = fileno(encoded);
    const int to = fileno(console);
    struct stat source {};
    struct stat target {};
    off_t offset = from < 0 ? -1 : ftello(encoded);
    if (to < 0 || offset < 0 || fstat(from, &source) != 0 || !S_ISREG(source.st_mode) ||
        fstat(to, &target) != 0 || std::fflush(console) != 0) {
        return false;
    }
    const bool to_file = S_ISREG(target.st_mode);
    bool copied = true;
    for (;;) {
        const ssize_t done = to_file ? copy_file_range(from, &offset, to, nullptr, copy_step, 0)
                                     : sendfile(to, from, &offset, copy_step);
        if (done < 0 && errno == EINTR) {
            continue;
        }
        if (done <= 0) {
            copied = done == 0;
            break;
        }
        if (meter != nullptr) {
            meter->add(static_cast<std::uint64_t>(done));
        }
    }
    // The stream's own position and buffer know nothing of the copy.
    return fseeko(encoded, offset, SEEK_SET) == 0 && copied;
}
#endif

}  // namespace

encode_result encode_text(const symbol_codes& codes, std::FILE* input, byte_sink& encoded,
                          progress_meter* meter, symbol_counter* recount) {
    const std::unique_ptr<const pair_codes> table = codes_by_pair(codes);
    buffered_output out = output_to(encoded, encode_buffer_size);
    std::uint64_t characters = 0;
    const bool read = for_each_block(
        input,
        [&](std::span<const unsigned char> block) {
            characters += block.size();
            if (recount != nullptr) {
                count_block(*recount, block);
            }
            encode_into(block, *table, out);
        },
        meter);
    flush(out);
    const coding_status status = !read        ? coding_status::input_failed
                                 : out.failed ? coding_status::output_failed
                                              : coding_status::done;
    return {status, 8 * characters, out.written};
}

void print_compression_rate(std::FILE* console, const encode_result& result) {
    const double rate = result.plain_bits == 0
                            ? 0.0
                            : 100.0 - static_cast<double>(result.coded_bits) /
                                          static_cast<double>(result.plain_bits) * 100.0;
    std::fprintf(console, "Compression rate: %f\n", rate);
}

bool print_encoded_text(std::FILE* encoded, std::FILE* console, progress_meter* meter) {
    const bool read = copy_in_kernel(encoded, console, meter) ||
                      for_each_block(
                          encoded,
                          [&](std::span<const unsigned char> block) {
                              std::fwrite(block.data(), 1, block.size(), console);
                          },
                          meter);
    if (read) {
        std::fputc('\n', console);
    }
    return read;
}

bool decode_text(const huffman_node* huffman_root, std::FILE* encoded, std::FILE* console,
                 progress_meter* meter) {
    const decoder machine = make_decoder(huffman_root);
    stream_sink printed(console);
    buffered_output out = output_to(printed, decoded_bound(io_block_size));
    decoder_state state = 0;
    const bool read = for_each_block(
        encoded,
        [&](std::span<const unsigned char> block) {
            const decoded_block decoded = decode_block(block, machine, state, out.end());
            out.used += static_cast<std::size_t>(decoded.end - out.end());
            state = decoded.state;
            flush(out);
        },
        meter);
    if (read) {
        std::fputc('\n', console);
    }
    return read;
}

}  // namespace huffman
