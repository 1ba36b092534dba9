// encoded_file.cpp -- the three operations on the encoded text, over streams in large blocks.
#include "encoded_file.h"

#include <algorithm>
#include <span>

#include "block_stream.h"
#include "buffered_output.h"
#include "code_decoder.h"
#include "pair_encoder.h"

namespace huffman {

namespace {

// The input goes to the encoding loop in pieces small enough that the codes of a whole piece
// fit in the room left, so that the loop tests nothing but its end.
constexpr std::size_t encode_piece = 4096;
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
    const bool read = for_each_block(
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
