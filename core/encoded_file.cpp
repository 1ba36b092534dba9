// encoded_file.cpp -- writing, echoing and decoding the encoded text file.
//
// All three stream their files in large blocks. The encoder copies the codes of two characters
// at a time from a table of symbol pairs, built once from the store's codes. The decoder runs the
// tree as a state machine over its inner nodes and takes eight code characters per step, so that it
// neither walks the pending characters again after each one nor branches on every bit; its
// output is that of walking the tree one character at a time.
#include "encoded_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "huffman_codes.h"
#include "input_text.h"

namespace {

// Output gathered in a large buffer and handed to `file` whole. The first failed write is
// remembered and ends the writing; `written` counts what was written before it.
struct buffered_output {
    std::FILE* file;
    std::unique_ptr<char[]> buffer;
    std::size_t capacity;
    std::size_t used = 0;
    std::uint64_t written = 0;
    bool failed = false;
};

buffered_output output_to(std::FILE* file, std::size_t capacity) {
    return buffered_output{file, std::make_unique_for_overwrite<char[]>(capacity), capacity};
}

void flush(buffered_output& out) {
    if (out.used > 0 && !out.failed) {
        out.failed = std::fwrite(out.buffer.get(), 1, out.used, out.file) != out.used;
        out.written += out.failed ? 0 : out.used;
    }
    out.used = 0;
}

// ---- encoding

// The encoder copies codes two characters at a time. A table of every pair of symbols holds
// their two codes one after the other, in a slot wide enough for two of the longest, so that
// one lookup and a fixed-size move cover two characters and the output then advances by the
// pair's true length.
constexpr int no_symbol = alphabet_size;  // the second of the pair at an odd end
constexpr std::size_t pair_row = 32;      // alphabet_size + 1 positions, rounded up to a power of 2
constexpr std::size_t pair_slot = 56;
static_assert(no_symbol < static_cast<int>(pair_row) && 2 * longest_code <= pair_slot);

struct pair_codes {
    struct alignas(64) slot {
        char bits[pair_slot];
        std::uint8_t length;
    };
    std::uint8_t position[256];  // fold_for_encode's symbol of each byte, by alphabet_position
    slot pairs[pair_row * pair_row];
};

std::unique_ptr<pair_codes> codes_by_pair(const symbol_codes& codes) {
    auto table = std::make_unique<pair_codes>();
    for (int character = 0; character < 256; ++character) {
        table->position[character] =
            static_cast<std::uint8_t>(alphabet_position(fold_for_encode(character)));
    }
    const auto code_of = [&](int position) -> std::string_view {
        const char* const code = position == no_symbol ? nullptr : codes.code[position];
        return code != nullptr ? code : "";  // a symbol without a code writes nothing
    };
    for (int first = 0; first <= no_symbol; ++first) {
        for (int second = 0; second <= no_symbol; ++second) {
            pair_codes::slot& slot = table->pairs[static_cast<std::size_t>(first) * pair_row +
                                                  static_cast<std::size_t>(second)];
            const std::string_view a = code_of(first);
            const std::string_view b = code_of(second);
            std::memcpy(slot.bits, a.data(), a.size());
            std::memcpy(slot.bits + a.size(), b.data(), b.size());
            slot.length = static_cast<std::uint8_t>(a.size() + b.size());
        }
    }
    return table;
}

// Appends a pair's codes at `end` and returns the new end. Most pairs of a text are short:
// one 16-byte move covers them, and the longer ones are rare enough that the branch is
// nearly always predicted. Writes up to pair_slot bytes from `end`.
char* append_pair(char* end, const pair_codes::slot& slot) {
    std::memcpy(end, slot.bits, 16);
    if (slot.length > 16) [[unlikely]] {
        std::memcpy(end + 16, slot.bits + 16, pair_slot - 16);
    }
    return end + slot.length;
}

// The input goes in pieces small enough that the codes of a whole piece fit in the space left,
// so that the inner loop tests nothing but its end.
constexpr std::size_t encode_piece = 4096;
constexpr std::size_t piece_output_bound = (encode_piece / 2 + 1) * pair_slot;
constexpr std::size_t encode_buffer_size = std::size_t{256} << 10;
static_assert(piece_output_bound <= encode_buffer_size);

void encode_block(std::span<const unsigned char> block, const pair_codes& table,
                  buffered_output& out) {
    for (std::size_t start = 0; start < block.size(); start += encode_piece) {
        if (out.capacity - out.used < piece_output_bound) {
            flush(out);
        }
        const std::span<const unsigned char> piece =
            block.subspan(start, std::min(encode_piece, block.size() - start));
        char* const begin = out.buffer.get() + out.used;
        char* end = begin;
        std::size_t i = 0;
        for (; i + 2 <= piece.size(); i += 2) {
            end = append_pair(
                end,
                table.pairs[table.position[piece[i]] * pair_row + table.position[piece[i + 1]]]);
        }
        if (i < piece.size()) {
            end = append_pair(end, table.pairs[table.position[piece[i]] * pair_row + no_symbol]);
        }
        out.used += static_cast<std::size_t>(end - begin);
    }
}

// Opens the encoded file for writing from its start. An existing file is opened for update and
// cut to its new length once written (cut_to_length), rather than emptied at once: rewriting
// its blocks in place spares the file system freeing them all and allocating them again, which
// costs more than the writing itself when the file of an earlier run is large. What the file
// holds at the end is the same.
std::FILE* open_for_rewriting(const char* name, bool& in_place) {
    std::FILE* const existing = std::fopen(name, "r+");
    in_place = existing != nullptr;
    return in_place ? existing : std::fopen(name, "w");
}

// Cuts a regular file rewritten in place to the `length` written; a device such as /dev/null
// has no length to cut.
bool cut_to_length(std::FILE* file, std::uint64_t length) {
    struct stat status {};
    if (std::fflush(file) != 0 || fstat(fileno(file), &status) != 0) {
        return false;
    }
    return !S_ISREG(status.st_mode) || static_cast<std::uint64_t>(status.st_size) <= length ||
           ftruncate(fileno(file), static_cast<off_t>(length)) == 0;
}

void print_rate(std::FILE* console, std::uint64_t coded_bits, std::uint64_t plain_bits) {
    // An empty input has nothing to compress; 0 / 0 would print as nan.
    const double rate = plain_bits == 0 ? 0.0
                                        : 100.0 - static_cast<double>(coded_bits) /
                                                      static_cast<double>(plain_bits) * 100.0;
    std::fprintf(console, "Compression rate: %f\n", rate);
}

// ---- decoding

// The tree as a state machine: state k is the k-th inner node in pre-order, so the root is
// state 0. A step from a state on one code character either completes a symbol, and goes back
// to the root, or goes on to another inner node. A tree without inner nodes (no tree, or one
// leaf) completes no code whatever the file holds; it becomes a single state that never moves.
struct bit_step {
    char symbol = 0;  // 0 when no symbol is complete
    std::uint8_t next = 0;
};

// Eight characters at once: the symbols that they complete, in order, and the state they end in.
// Aligned so that no step straddles two cache lines.
struct alignas(16) byte_step {
    char symbols[8] = {};
    std::uint8_t count = 0;
    std::uint8_t next = 0;
};

struct decoder {
    std::vector<std::array<bit_step, 2>> by_bit;
    std::vector<std::array<byte_step, 256>> by_byte;  // bit k of the index is character k
};

void collect_inner_nodes(const huffman_node* node, std::vector<const huffman_node*>& inner) {
    if (node != nullptr && node->letter == 0) {
        inner.push_back(node);
        collect_inner_nodes(node->left, inner);
        collect_inner_nodes(node->right, inner);
    }
}

decoder make_decoder(const huffman_node* root) {
    std::vector<const huffman_node*> inner;
    collect_inner_nodes(root, inner);
    decoder machine;
    machine.by_bit.resize(std::max<std::size_t>(inner.size(), 1));
    for (std::size_t state = 0; state < inner.size(); ++state) {
        for (const int bit : {0, 1}) {
            const huffman_node* const child = bit == 0 ? inner[state]->left : inner[state]->right;
            bit_step& step = machine.by_bit[state][static_cast<std::size_t>(bit)];
            if (child->letter != 0) {
                step = {child->letter, 0};
            } else {
                const auto at = std::find(inner.begin(), inner.end(), child) - inner.begin();
                step = {0, static_cast<std::uint8_t>(at)};
            }
        }
    }
    machine.by_byte.resize(machine.by_bit.size());
    for (std::size_t state = 0; state < machine.by_byte.size(); ++state) {
        for (std::size_t bits = 0; bits < 256; ++bits) {
            byte_step& step = machine.by_byte[state][bits];
            std::size_t at = state;
            for (std::size_t k = 0; k < 8; ++k) {
                const bit_step& one = machine.by_bit[at][(bits >> k) & 1];
                if (one.symbol != 0) {
                    step.symbols[step.count++] = one.symbol;
                }
                at = one.next;
            }
            step.next = static_cast<std::uint8_t>(at);
        }
    }
    return machine;
}

// The eight code characters at `text` as the index of a byte_step: bit k is set when
// character k is anything but '0'.
std::size_t pack_bits(const unsigned char* text) {
    if constexpr (std::endian::native == std::endian::little) {
        std::uint64_t word;
        std::memcpy(&word, text, sizeof word);
        constexpr std::uint64_t low7 = 0x7f7f7f7f7f7f7f7f;
        const std::uint64_t rest = word ^ 0x3030303030303030;  // a zero byte for each '0'
        const std::uint64_t nonzero = (((rest & low7) + low7) | rest) & ~low7;
        // The multiplication gathers the eight top bits into the highest byte, in order.
        return static_cast<std::size_t>(((nonzero >> 7) * 0x0102040810204080) >> 56);
    } else {
        std::size_t bits = 0;
        for (std::size_t k = 0; k < 8; ++k) {
            bits |= std::size_t{text[k] != '0'} << k;
        }
        return bits;
    }
}

// Decodes `block` from `state` into `out`, which has room for one symbol per character and
// eight more, and returns the state where the block ends.
std::uint8_t decode_block(std::span<const unsigned char> block, const decoder& machine,
                          std::uint8_t state, buffered_output& out) {
    char* const begin = out.buffer.get() + out.used;
    char* end = begin;
    std::size_t i = 0;
    for (; i + 8 <= block.size(); i += 8) {
        const byte_step& step = machine.by_byte[state][pack_bits(block.data() + i)];
        std::memcpy(end, step.symbols, sizeof step.symbols);
        end += step.count;
        state = step.next;
    }
    for (; i < block.size(); ++i) {
        const bit_step& step = machine.by_bit[state][block[i] != '0'];
        if (step.symbol != 0) {
            *end++ = step.symbol;
        }
        state = step.next;
    }
    out.used += static_cast<std::size_t>(end - begin);
    return state;
}

}  // namespace

bool encode_text(const symbol_codes& codes, bool show_rate, std::FILE* console) {
    const unique_file input(std::fopen(input_file_name, "r"));
    if (!input) {
        std::fputs(input_failure_message, console);
        return false;
    }
    bool in_place = false;
    unique_file encoded(open_for_rewriting(encoded_file_name, in_place));
    if (!encoded) {
        std::fputs(encoded_failure_message, console);
        return false;
    }
    // The codes are gathered in our own large buffer; a second one in the stream would only
    // copy them again.
    std::setvbuf(encoded.get(), nullptr, _IONBF, 0);
    const std::unique_ptr<const pair_codes> table = codes_by_pair(codes);
    buffered_output out = output_to(encoded.get(), encode_buffer_size);
    std::uint64_t characters = 0;
    const bool read = for_each_block(input.get(), [&](std::span<const unsigned char> block) {
        characters += block.size();
        if (!out.failed) {
            encode_block(block, *table, out);
        }
    });
    flush(out);
    const bool cut = !in_place || out.failed || cut_to_length(encoded.get(), out.written);
    // A full disk may show only when the file is closed, so the rate waits for the close.
    const bool closed = std::fclose(encoded.release()) == 0;
    if (!read) {
        std::fputs(input_failure_message, console);
        return false;
    }
    if (out.failed || !cut || !closed) {
        std::fputs(encoded_failure_message, console);
        return false;
    }
    if (show_rate) {
        print_rate(console, out.written, 8 * characters);
    }
    return true;
}

bool print_encoded_text(std::FILE* console) {
    const unique_file encoded(std::fopen(encoded_file_name, "r"));
    const bool read =
        encoded && for_each_block(encoded.get(), [&](std::span<const unsigned char> block) {
            std::fwrite(block.data(), 1, block.size(), console);
        });
    if (!read) {
        std::fputs(encoded_failure_message, console);
        return false;
    }
    std::fputc('\n', console);
    return true;
}

bool decode_text(const huffman_node* huffman_root, std::FILE* console) {
    const unique_file encoded(std::fopen(encoded_file_name, "r"));
    const decoder machine = make_decoder(huffman_root);
    buffered_output out = output_to(console, io_block_size + sizeof byte_step::symbols);
    std::uint8_t state = 0;
    const bool read =
        encoded && for_each_block(encoded.get(), [&](std::span<const unsigned char> block) {
            state = decode_block(block, machine, state, out);
            flush(out);
        });
    if (!read) {
        std::fputs(encoded_failure_message, console);
        return false;
    }
    std::fputc('\n', console);
    return true;
}
