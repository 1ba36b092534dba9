// SPDX-License-Identifier: MIT
// parallel_coder.cpp -- the three passes over a regular file, range by range on several threads.
#include "parallel_coder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <span>
#include <system_error>
#include <thread>

#include "block_stream.h"
#include "code_decoder.h"
#include "page_buffer.h"
#include "pair_encoder.h"

namespace huffman {

namespace {

// Pieces small enough that the codes of a whole piece fit in the room left, so that the loop
// tests nothing but its end; near a buffer's end the pieces shrink, and a buffer that cannot
// take a piece of smallest_piece characters is written out, the unit going on in the buffer
// emptied.
static_assert(encoded_bound(encode_piece) <= unit_codes_size / 2);
constexpr std::size_t smallest_piece = 256;

// The most characters whose codes surely fit in `room` bytes.
constexpr std::size_t pieces_within(std::size_t room) {
    return room / pair_slot < 1 ? 0 : (room / pair_slot - 1) * 2;
}
static_assert(encoded_bound(pieces_within(encoded_bound(encode_piece))) <=
              encoded_bound(encode_piece));
// A buffer is written when a piece of smallest_piece characters no longer fits, so each part of
// a unit's codes but its last fills nearly a buffer, and the longest codes give a unit a few.
static_assert(encode_unit_size * longest_code / (unit_codes_size - encoded_bound(smallest_piece)) +
                  1 <
              256);

std::uint64_t size_of(int descriptor, bool& regular) {
    struct stat status {};
    regular = fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
    return regular ? static_cast<std::uint64_t>(status.st_size) : 0;
}

// Reads up to `length` bytes at `offset`; gives how many were read (fewer only at the end of
// the file), or -1 when a read fails.
std::int64_t read_at(int descriptor, unsigned char* buffer, std::size_t length,
                     std::uint64_t offset) {
    std::size_t got = 0;
    while (got < length) {
        const ssize_t n =
            pread(descriptor, buffer + got, length - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return -1;
        }
        if (n == 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    return static_cast<std::int64_t>(got);
}

// Starts `work(k)` on a thread of its own for k from `first` while k < `count`, as many as the
// system lets start: a thread that cannot (a memory or process limit) is no failure, since the
// work is shared out as it is taken, and the threads that did start take it all.
template <class Work>
std::vector<std::jthread> start_threads(int first, int count, const Work& work) {
    std::vector<std::jthread> started;
    for (int k = first; k < count; ++k) {
        try {
            started.emplace_back(work, static_cast<std::size_t>(k));
        } catch (const std::system_error&) {
            break;
        }
    }
    return started;
}

// Runs `work(k)` for k from 0 to `count` - 1 on as many threads, the calling one among them
// as 0, and waits for all of them. Every `work` takes its share of the work from a common
// counter, so fewer threads than asked for do the same work.
template <class Work>
void run_threads(int count, const Work& work) {
    const std::vector<std::jthread> others = start_threads(1, count, work);
    work(std::size_t{0});
}

// The buffers of all threads of a pass, `each` bytes per thread, in one allocation by the
// calling thread: a thread that allocated its own would leave its allocator's arena resident
// after the pass, adding to the run's peak memory for every thread.
// Each thread's buffer begins on a page when `each` is a whole number of pages.
template <class Byte>
page_buffer<Byte> buffers_for(int threads, std::size_t each) {
    return page_aligned<Byte>(static_cast<std::size_t>(threads) * each);
}

std::size_t range_count(std::uint64_t size, std::uint64_t range_size) {
    return static_cast<std::size_t>((size + range_size - 1) / range_size);
}

// Folds the ranges' counters into the file's: histograms add up, and a symbol first appears
// where it first appears in the first range that holds it.
symbol_counts merged(const std::vector<symbol_counter>& counters) {
    symbol_counter file;
    for (const symbol_counter& range : counters) {
        for (std::size_t value = 0; value < 256; ++value) {
            file.histogram[value] += range.histogram[value];
        }
        for (int k = 0; k < range.num_seen; ++k) {
            const int position = alphabet_position(range.first_seen[k]);
            if (!file.seen[position]) {
                file.seen[position] = true;
                file.first_seen[file.num_seen++] = range.first_seen[k];
            }
        }
    }
    return counts_of(file);
}

// The code length of every byte value under fold_for_encode.
std::array<std::uint64_t, 256> code_lengths(const symbol_codes& codes) {
    std::array<std::uint64_t, 256> lengths{};
    for (std::size_t value = 0; value < 256; ++value) {
        const char* const code =
            codes.code[alphabet_position(fold_for_encode(static_cast<int>(value)))];
        lengths[value] = code == nullptr ? 0 : std::strlen(code);
    }
    return lengths;
}

// A buffer of codes, filled by one encoding thread and written by it when its turn comes.
struct code_buffer {
    char* codes = nullptr;  // unit_codes_size bytes
    std::size_t size = 0;   // the codes it holds
    // Where they go: at `offset` of a sink that takes bytes at offsets; else after the codes of
    // every earlier unit, and of every earlier part of their own unit.
    std::uint64_t offset = 0;
    std::uint64_t unit = 0;
    std::uint32_t part = 0;
    bool last_part = false;
};

// Lets the core's other work (a sibling thread of the core, the machine's other processes)
// run while a thread waits a few microseconds.
inline void relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

// The turn to write the codes. One thread writes at a time, as the kernel takes a file's lock
// for each write and writers that wait for it spin; one writer copies as fast as the page cache
// takes the codes. Each thread writes its own buffer, whose codes are still in its cache: the
// kernel copied codes from another core's cache 30 to 40 % slower. Into a sink that takes
// bytes at offsets any buffer may go next; into a stream, the next part in file order. A
// thread waiting for its turn watches for it for about the time of one write (turn_watch),
// since waking from sleep took longer than the turn itself on the machines measured, then
// sleeps until the turn is passed on.
class code_writer {
  public:
    code_writer(byte_sink& sink, bool by_offset) : sink_(sink), by_offset_(by_offset) {}

    // Writes `buffer` when its turn comes. False once the writing has stopped, by a failed
    // write here or elsewhere, or by stop.
    bool write(const code_buffer& buffer);
    // Stops the writing for `why`, unless it has stopped already; no thread waits any longer.
    void stop(coding_status why);
    coding_status status() const { return status_.load(); }

  private:
    // In file order, the parts of each unit follow each other: a unit has fewer than 256 (see
    // smallest_piece).
    static std::uint64_t order_of(const code_buffer& buffer) {
        return buffer.unit << 8 | buffer.part;
    }
    // Takes the turn of `buffer` if it has come; false when it has not.
    bool take_turn(const code_buffer& buffer);
    // Waits for the turn of `buffer` and takes it; false when the writing stopped instead.
    bool wait_for_turn(const code_buffer& buffer);
    void pass_turn(const code_buffer& buffer);

    byte_sink& sink_;
    const bool by_offset_;
    std::atomic<bool> writing_{false};    // by offset: the turn is taken
    std::atomic<std::uint64_t> next_{0};  // in file order: order_of the part to write next
    std::atomic<coding_status> status_{coding_status::done};
    std::atomic<int> sleeping_{0};
    std::mutex lock_;  // for the threads that sleep until their turn
    std::condition_variable passed_;
};

bool code_writer::take_turn(const code_buffer& buffer) {
    if (!by_offset_) {
        return next_.load() == order_of(buffer);
    }
    bool taken = false;
    return writing_.compare_exchange_strong(taken, true);
}

bool code_writer::wait_for_turn(const code_buffer& buffer) {
    const auto until = std::chrono::steady_clock::now() + turn_watch;
    while (status_.load() == coding_status::done) {
        for (int k = 0; k < 64; ++k) {
            if (take_turn(buffer)) {
                return status_.load() == coding_status::done;
            }
            relax();
        }
        if (std::chrono::steady_clock::now() >= until) {
            break;
        }
    }
    std::unique_lock held(lock_);
    ++sleeping_;
    bool mine = false;
    passed_.wait(
        held, [&] { return status_.load() != coding_status::done || (mine = take_turn(buffer)); });
    --sleeping_;
    return mine && status_.load() == coding_status::done;
}

void code_writer::pass_turn(const code_buffer& buffer) {
    if (by_offset_) {
        writing_.store(false);
    } else {
        next_.store(buffer.last_part ? (buffer.unit + 1) << 8 : order_of(buffer) + 1);
    }
    if (sleeping_.load() > 0) {
        const std::lock_guard held(lock_);
        passed_.notify_all();
    }
}

bool code_writer::write(const code_buffer& buffer) {
    if (!wait_for_turn(buffer)) {
        return false;
    }
    const std::span<const char> codes(buffer.codes, buffer.size);
    if (!(by_offset_ ? sink_.take_at(buffer.offset, codes) : sink_.take(codes))) {
        stop(coding_status::output_failed);
        return false;
    }
    pass_turn(buffer);
    return true;
}

void code_writer::stop(coding_status why) {
    coding_status none = coding_status::done;
    status_.compare_exchange_strong(none, why);
    const std::lock_guard held(lock_);
    passed_.notify_all();
}

// One chunk of the encoded file between its speculative decoding and its printing. A slot
// passes between one decoding thread and the printing thread, so it has its own lock: no
// thread wakes for a chunk that is not its own. It keeps the chunk's symbols, and of its code
// characters only the head that the join re-decodes.
struct chunk_slot {
    page_buffer<char> symbols;  // decoded_bound(chunk size) bytes
    std::size_t text_size = 0;
    std::size_t symbols_size = 0;
    decoder_state end_state = 0;  // where decoding from the root at the chunk's start ends
    bool failed = false;
    std::size_t recorded = 0;  // the steps in states and counts
    // After step k (sync_step characters each, from the chunk's start at the root): the state,
    // and the symbols written so far.
    std::array<decoder_state, sync_steps> states{};
    std::array<std::uint32_t, sync_steps> counts{};
    std::array<unsigned char, sync_steps * sync_step> head{};  // the chunk's first characters

    std::mutex lock;
    std::condition_variable changed;
    std::size_t free_for = 0;                          // the chunk it may take next
    std::size_t holds = static_cast<std::size_t>(-1);  // the chunk decoded in it
    bool stop = false;                                 // no more chunks will be printed
};

// Reads the chunk from `begin` to `end` of `encoded` into `slot` through `text`
// (thread_block_size bytes) and decodes it from the root, recording its first steps.
void decode_speculatively(const decoder& machine, int encoded, std::uint64_t begin,
                          std::uint64_t end, unsigned char* text, chunk_slot& slot) {
    char* const symbols = slot.symbols.get();
    decoded_block at{symbols, 0};
    slot.failed = false;
    slot.recorded = 0;
    slot.text_size = static_cast<std::size_t>(end - begin);
    for (std::uint64_t from = begin; from < end;) {
        const auto length =
            static_cast<std::size_t>(std::min<std::uint64_t>(thread_block_size, end - from));
        if (read_at(encoded, text, length, from) != static_cast<std::int64_t>(length)) {
            slot.failed = true;
            return;
        }
        std::span<const unsigned char> block(text, length);
        if (from == begin) {
            // The first block holds the head: thread_block_size is far above its size.
            const std::size_t head = std::min(block.size(), slot.head.size());
            std::memcpy(slot.head.data(), block.data(), head);
            std::size_t k = 0;
            for (; (k + 1) * sync_step <= head; ++k) {
                at = decode_block(block.subspan(k * sync_step, sync_step), machine, at.state,
                                  at.end);
                slot.states[k] = at.state;
                slot.counts[k] = static_cast<std::uint32_t>(at.end - symbols);
            }
            slot.recorded = k;
            block = block.subspan(k * sync_step);
        }
        at = decode_block(block, machine, at.state, at.end);
        from += length;
    }
    slot.symbols_size = static_cast<std::size_t>(at.end - symbols);
    slot.end_state = at.state;
}

// Prints the chunk in `slot`, which starts at `begin` in `encoded`, as decoded from the true
// `state` at its start, and gives the true state at its end. From the first step where the
// true decoding meets the speculative one, the speculative symbols are the true ones; a chunk
// that never meets it within its head is decoded again from the file, through `text`
// (thread_block_size bytes) into `scratch` (decoded_bound(thread_block_size) bytes). False
// when that read fails.
bool print_joined(const decoder& machine, const chunk_slot& slot, int encoded, std::uint64_t begin,
                  decoder_state& state, unsigned char* text, char* scratch, std::FILE* console) {
    if (state == 0) {
        std::fwrite(slot.symbols.get(), 1, slot.symbols_size, console);
        state = slot.end_state;
        return true;
    }
    const std::span<const unsigned char> head(slot.head.data(),
                                              std::min(slot.text_size, slot.head.size()));
    decoded_block at{scratch, state};
    for (std::size_t k = 0; k < slot.recorded; ++k) {
        at = decode_block(head.subspan(k * sync_step, sync_step), machine, at.state, at.end);
        if (at.state == slot.states[k]) {
            std::fwrite(scratch, 1, static_cast<std::size_t>(at.end - scratch), console);
            std::fwrite(slot.symbols.get() + slot.counts[k], 1, slot.symbols_size - slot.counts[k],
                        console);
            state = slot.end_state;
            return true;
        }
    }
    at = decode_block(head.subspan(slot.recorded * sync_step), machine, at.state, at.end);
    std::fwrite(scratch, 1, static_cast<std::size_t>(at.end - scratch), console);
    const std::uint64_t end = begin + slot.text_size;
    for (std::uint64_t from = begin + head.size(); from < end;) {
        const auto length =
            static_cast<std::size_t>(std::min<std::uint64_t>(thread_block_size, end - from));
        if (read_at(encoded, text, length, from) != static_cast<std::int64_t>(length)) {
            return false;
        }
        at = decode_block({text, length}, machine, at.state, scratch);
        std::fwrite(scratch, 1, static_cast<std::size_t>(at.end - scratch), console);
        from += length;
    }
    state = at.state;
    return true;
}

}  // namespace

bool count_in_parallel(int input, const parallel_shape& shape, symbol_counts& counts,
                       counted_ranges& ranges, progress_meter* meter) {
    bool regular = false;
    const std::uint64_t size = size_of(input, regular);
    std::vector<symbol_counter> counters(range_count(size, shape.range_size));
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    const int threads =
        std::max(std::min<int>(shape.threads, static_cast<int>(counters.size())), 1);
    const auto buffers = buffers_for<unsigned char>(threads, thread_block_size);
    std::vector<pair_counter> tallies(static_cast<std::size_t>(threads));
    run_threads(threads, [&](std::size_t thread) {
        unsigned char* const buffer = buffers.get() + thread * thread_block_size;
        pair_counter& tally = tallies[thread];
        for (std::size_t range = next++; range < counters.size() && !failed; range = next++) {
            const std::uint64_t end = std::min(size, (range + 1) * shape.range_size);
            for (std::uint64_t at = range * shape.range_size; at < end;) {
                const std::int64_t got = read_at(
                    input, buffer,
                    static_cast<std::size_t>(std::min<std::uint64_t>(thread_block_size, end - at)),
                    at);
                if (got < 0) {
                    failed = true;
                }
                if (got <= 0) {
                    break;
                }
                tally.count(counters[range],
                            std::span<const unsigned char>(buffer, static_cast<std::size_t>(got)));
                at += static_cast<std::uint64_t>(got);
                if (meter != nullptr) {
                    meter->add(static_cast<std::uint64_t>(got));
                }
            }
            tally.settle(counters[range]);
        }
    });
    counts = merged(counters);
    ranges.shape = shape;
    ranges.size = size;
    ranges.histograms.resize(counters.size());
    for (std::size_t range = 0; range < counters.size(); ++range) {
        ranges.histograms[range] = counters[range].histogram;
    }
    return regular && !failed;
}

encode_result encode_in_parallel(const symbol_codes& codes, const counted_ranges& ranges, int input,
                                 byte_sink& output, progress_meter* meter) {
    bool regular = false;
    if (size_of(input, regular) != ranges.size || !regular) {
        return {coding_status::input_changed, 8 * ranges.size, 0};
    }
    const std::unique_ptr<const pair_codes> table = codes_by_pair(codes);
    const std::array<std::uint64_t, 256> lengths = code_lengths(codes);
    const std::size_t count = ranges.histograms.size();
    // The code characters of each range, and where they begin in the encoded file.
    std::vector<std::uint64_t> expected(count, 0);
    std::vector<std::uint64_t> offsets(count + 1, 0);
    for (std::size_t range = 0; range < count; ++range) {
        for (std::size_t value = 0; value < 256; ++value) {
            expected[range] += ranges.histograms[range][value] * lengths[value];
        }
        offsets[range + 1] = offsets[range] + expected[range];
    }
    // Units cut each range from its start; the last unit of a range may be shorter.
    const std::uint64_t range_size = ranges.shape.range_size;
    const std::uint64_t unit_size = std::min<std::uint64_t>(encode_unit_size, range_size);
    const std::uint64_t units_per_range = (range_size + unit_size - 1) / unit_size;
    const std::uint64_t last_range = count == 0 ? 0 : ranges.size - (count - 1) * range_size;
    const std::uint64_t units =
        count == 0 ? 0 : (count - 1) * units_per_range + (last_range + unit_size - 1) / unit_size;
    const auto unit_range = [&](std::uint64_t unit) {
        return static_cast<std::size_t>(unit / units_per_range);
    };
    const auto unit_begin = [&](std::uint64_t unit) {
        return unit_range(unit) * range_size + unit % units_per_range * unit_size;
    };
    const auto range_end = [&](std::size_t range) {
        return std::min<std::uint64_t>((range + 1) * range_size, ranges.size);
    };
    const auto units_of = [&](std::size_t range) {
        return range + 1 < count ? units_per_range : units - range * units_per_range;
    };

    // Into a new file, which takes bytes at offsets, each thread encodes whole ranges and its
    // codes go where the counts put them; into a stream, the threads take units in file order.
    const bool by_offset = output.takes_at_offsets();
    const std::uint64_t tasks = by_offset ? count : units;
    const int wanted =
        by_offset ? placing_workers(ranges.shape.threads) : encoding_workers(ranges.shape.threads);
    const int workers = static_cast<int>(std::clamp<std::uint64_t>(
        static_cast<std::uint64_t>(wanted), 1, std::max<std::uint64_t>(tasks, 1)));
    const auto texts = buffers_for<unsigned char>(workers, encode_unit_size);
    const auto buffers = buffers_for<char>(workers, unit_codes_size);
    code_writer writer(output, by_offset);
    std::atomic<int> read_error{0};
    // Writing in file order: the codes written for each range, and its units encoded.
    const auto written = std::make_unique<std::atomic<std::uint64_t>[]>(count);
    const auto units_done = std::make_unique<std::atomic<std::uint64_t>[]>(count);

    // Reads the unit into `text` and encodes it into `buffer`, handing each buffer that cannot
    // take another piece to `full`, which writes it and empties it, or gives false to stop.
    const auto encode_unit = [&](std::uint64_t unit, unsigned char* text, code_buffer& buffer,
                                 const auto& full) {
        const std::uint64_t begin = unit_begin(unit);
        const std::uint64_t end = std::min(begin + unit_size, range_end(unit_range(unit)));
        const auto length = static_cast<std::size_t>(end - begin);
        const std::int64_t got = read_at(input, text, length, begin);
        if (got != static_cast<std::int64_t>(length)) {
            // A failed read, or a file cut shorter since it was counted.
            read_error = got < 0 ? errno : 0;
            writer.stop(got < 0 ? coding_status::input_failed : coding_status::input_changed);
            return false;
        }
        for (std::size_t start = 0; start < length;) {
            std::size_t size = std::min(encode_piece, length - start);
            if (encoded_bound(size) > unit_codes_size - buffer.size) {
                // A smaller piece, as long as the room takes one worth a call; then the buffer
                // is written.
                size = std::min(size, pieces_within(unit_codes_size - buffer.size));
                if (size < smallest_piece) {
                    if (!full(buffer)) {
                        return false;
                    }
                    size = std::min(encode_piece, length - start);
                }
            }
            char* const at = buffer.codes + buffer.size;
            buffer.size +=
                static_cast<std::size_t>(encode_block({text + start, size}, *table, at) - at);
            start += size;
        }
        if (meter != nullptr) {
            meter->add(length);
        }
        return true;
    };

    // A range into the file at its offset, never past what its counts promise.
    const auto encode_range = [&](code_buffer& buffer, unsigned char* text, std::size_t range) {
        const std::uint64_t limit = offsets[range + 1];
        buffer.offset = offsets[range];
        buffer.size = 0;
        const auto full = [&](code_buffer& filled) {
            if (filled.offset + filled.size > limit) {
                writer.stop(coding_status::input_changed);
                return false;
            }
            if (!writer.write(filled)) {
                return false;
            }
            filled.offset += filled.size;
            filled.size = 0;
            return true;
        };
        const std::uint64_t first = range * units_per_range;
        for (std::uint64_t unit = first; unit < first + units_of(range); ++unit) {
            if (!encode_unit(unit, text, buffer, full)) {
                return false;
            }
        }
        if (buffer.offset + buffer.size != limit) {
            writer.stop(coding_status::input_changed);
            return false;
        }
        return buffer.size == 0 || writer.write(buffer);
    };

    // A unit in file order, its codes in parts when they overflow the buffer; the range checked
    // against its counts as each part is written, and once all of its units are.
    const auto encode_in_order = [&](code_buffer& buffer, unsigned char* text, std::uint64_t unit) {
        const std::size_t range = unit_range(unit);
        const auto write_part = [&](code_buffer& filled, bool last) {
            filled.last_part = last;
            if (written[range].fetch_add(filled.size) + filled.size > expected[range]) {
                writer.stop(coding_status::input_changed);
                return false;
            }
            return writer.write(filled);
        };
        buffer.unit = unit;
        buffer.part = 0;
        buffer.size = 0;
        const auto full = [&](code_buffer& filled) {
            if (!write_part(filled, false)) {
                return false;
            }
            ++filled.part;
            filled.size = 0;
            return true;
        };
        if (!encode_unit(unit, text, buffer, full) || !write_part(buffer, true)) {
            return false;
        }
        if (units_done[range].fetch_add(1) + 1 == units_of(range) &&
            written[range].load() != expected[range]) {
            writer.stop(coding_status::input_changed);
            return false;
        }
        return true;
    };

    std::atomic<std::uint64_t> next{0};
    run_threads(workers, [&](std::size_t index) {
        code_buffer buffer;
        buffer.codes = buffers.get() + index * unit_codes_size;
        unsigned char* const text = texts.get() + index * encode_unit_size;
        for (std::uint64_t task = next++; task < tasks; task = next++) {
            if (!(by_offset ? encode_range(buffer, text, static_cast<std::size_t>(task))
                            : encode_in_order(buffer, text, task))) {
                return;
            }
        }
    });
    const coding_status outcome = writer.status();
    if (outcome == coding_status::input_failed) {
        errno = read_error;
    }
    return {outcome, 8 * ranges.size, outcome == coding_status::done ? offsets[count] : 0};
}

bool decode_in_parallel(const huffman_node* huffman_root, int encoded, const parallel_shape& shape,
                        std::FILE* console, progress_meter* meter) {
    bool regular = false;
    const std::uint64_t size = size_of(encoded, regular);
    if (!regular) {
        return false;
    }
    const decoder machine = make_decoder(huffman_root);
    const std::size_t chunk_size = static_cast<std::size_t>(shape.range_size);
    const std::size_t chunks = range_count(size, shape.range_size);
    const std::size_t workers =
        std::min<std::size_t>(static_cast<std::size_t>(shape.threads), chunks);
    std::vector<chunk_slot> slots(
        std::max<std::size_t>(1, std::min(chunks, workers * slots_per_thread)));
    for (chunk_slot& slot : slots) {
        slot.symbols = page_aligned<char>(decoded_bound(chunk_size));
    }
    for (std::size_t k = 0; k < slots.size(); ++k) {
        slots[k].free_for = k;
    }
    const auto texts = buffers_for<unsigned char>(static_cast<int>(workers) + 1, thread_block_size);
    const auto decode_chunk = [&](std::size_t chunk, chunk_slot& slot, unsigned char* text) {
        const std::uint64_t begin = chunk * shape.range_size;
        decode_speculatively(machine, encoded, begin,
                             std::min<std::uint64_t>(begin + chunk_size, size), text, slot);
    };
    std::atomic<std::size_t> next{0};
    const auto work = [&](std::size_t worker) {
        unsigned char* const text = texts.get() + worker * thread_block_size;
        for (std::size_t chunk = next++; chunk < chunks; chunk = next++) {
            chunk_slot& slot = slots[chunk % slots.size()];
            {
                std::unique_lock held(slot.lock);
                slot.changed.wait(held, [&] { return slot.stop || slot.free_for == chunk; });
                if (slot.stop) {
                    return;
                }
            }
            decode_chunk(chunk, slot, text);
            {
                const std::lock_guard held(slot.lock);
                slot.holds = chunk;
            }
            slot.changed.notify_all();
        }
    };
    std::vector<std::jthread> threads = start_threads(0, static_cast<int>(workers), work);
    unsigned char* const text = texts.get() + workers * thread_block_size;
    const auto scratch =
        page_aligned<char>(decoded_bound(std::max(thread_block_size, sync_steps * sync_step)));
    bool read = true;
    decoder_state state = 0;
    for (std::size_t chunk = 0; chunk < chunks && read; ++chunk) {
        chunk_slot& slot = slots[chunk % slots.size()];
        if (threads.empty()) {
            // Not one decoding thread could start: this one decodes each chunk before printing
            // it, the joins the same.
            decode_chunk(chunk, slot, text);
        } else {
            std::unique_lock held(slot.lock);
            slot.changed.wait(held, [&] { return slot.holds == chunk; });
        }
        read = !slot.failed && print_joined(machine, slot, encoded, chunk * shape.range_size, state,
                                            text, scratch.get(), console);
        if (read && meter != nullptr) {
            meter->add(slot.text_size);
        }
        {
            const std::lock_guard held(slot.lock);
            slot.free_for = chunk + slots.size();
        }
        slot.changed.notify_all();
    }
    for (chunk_slot& slot : slots) {
        {
            const std::lock_guard held(slot.lock);
            slot.stop = true;
        }
        slot.changed.notify_all();
    }
    threads.clear();
    if (read) {
        std::fputc('\n', console);
    }
    return read;
}

bool count_file(std::FILE* input, int threads, symbol_counts& counts, counted_ranges& ranges,
                progress_meter* meter) {
    ranges = {};
    bool regular = false;
    const int descriptor = fileno(input);
    const std::uint64_t size = descriptor < 0 ? 0 : size_of(descriptor, regular);
    if (regular) {
        return count_in_parallel(descriptor, counting_shape(size, threads), counts, ranges, meter);
    }
    return count_symbols(input, counts, meter);
}

encode_result encode_file(const symbol_codes& codes, const counted_ranges& ranges, std::FILE* input,
                          byte_sink& encoded, progress_meter* meter) {
    const int from = fileno(input);
    bool input_regular = false;
    if (ranges.in_parallel() && from >= 0 && size_of(from, input_regular) == ranges.size &&
        input_regular) {
        return encode_in_parallel(codes, ranges, from, encoded, meter);
    }
    return encode_text(codes, input, encoded, meter);
}

bool decode_file(const huffman_node* huffman_root, std::FILE* encoded, int threads,
                 std::FILE* console, progress_meter* meter) {
    bool regular = false;
    const int descriptor = fileno(encoded);
    const std::uint64_t size = descriptor < 0 ? 0 : size_of(descriptor, regular);
    const parallel_shape shape = decoding_shape(size, threads);
    if (regular && shape.threads > 1) {
        return decode_in_parallel(huffman_root, descriptor, shape, console, meter);
    }
    return decode_text(huffman_root, encoded, console, meter);
}

}  // namespace huffman
