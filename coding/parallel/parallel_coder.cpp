// SPDX-License-Identifier: MIT
// parallel_coder.cpp -- the three passes over a regular file, range by range on several threads.
#include "parallel_coder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <span>
#include <system_error>
#include <thread>

#include "block_stream.h"
#include "code_decoder.h"
#include "pair_encoder.h"

namespace huffman {

namespace {

// Pieces small enough that the codes of a whole piece fit in the room left, so that the loop
// tests nothing but its end; a buffer that cannot take another piece is written out as a
// part, once the unit's turn has come, and the unit goes on in the buffer emptied.
static_assert(encoded_bound(encode_piece) <= unit_codes_size / 4);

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
template <class Byte>
std::unique_ptr<Byte[]> buffers_for(int threads, std::size_t each) {
    return std::make_unique_for_overwrite<Byte[]>(static_cast<std::size_t>(threads) * each);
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

// The turn to write, passed from unit to unit in file order. Each unit waits at its own gate
// (one of a ring), so that passing the turn concerns the one thread whose unit is next.
struct write_gate {
    static constexpr std::uint64_t no_unit = ~std::uint64_t{0};

    std::atomic<std::uint64_t> open_for{no_unit};  // the unit whose turn it is, waiting here
    std::atomic<bool> stop{false};                 // the writing has ended: no turn will come
    std::mutex lock;                               // for a thread that sleeps until its turn
    std::condition_variable changed;
};

// Waits until it is `unit`'s turn to write; false when the writing has ended instead. The
// turn usually comes within the time of one write, so the thread first yields its core for
// a while before it sleeps: waking a sleeping thread costs more than a write of a unit.
bool wait_for_turn(write_gate& gate, std::uint64_t unit) {
    for (int k = 0; k < turn_yields; ++k) {
        if (gate.open_for.load(std::memory_order_acquire) == unit) {
            return true;
        }
        if (gate.stop.load(std::memory_order_acquire)) {
            return false;
        }
        std::this_thread::yield();
    }
    std::unique_lock held(gate.lock);
    gate.changed.wait(held, [&] { return gate.stop || gate.open_for == unit; });
    return !gate.stop;
}

void open_gate(write_gate& gate, std::uint64_t unit) {
    {
        const std::lock_guard held(gate.lock);
        gate.open_for.store(unit, std::memory_order_release);
    }
    gate.changed.notify_all();
}

void close_all(std::vector<write_gate>& gates) {
    for (write_gate& gate : gates) {
        {
            const std::lock_guard held(gate.lock);
            gate.stop.store(true, std::memory_order_release);
        }
        gate.changed.notify_all();
    }
}

// One chunk of the encoded file between its speculative decoding and its printing. A slot
// passes between one decoding thread and the printing thread, so it has its own lock: no
// thread wakes for a chunk that is not its own. It keeps the chunk's symbols, and of its code
// characters only the head that the join re-decodes.
struct chunk_slot {
    std::unique_ptr<char[]> symbols;  // decoded_bound(chunk size) bytes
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
    const int threads = std::min<int>(shape.threads, static_cast<int>(counters.size()));
    const auto buffers = buffers_for<unsigned char>(threads, thread_block_size);
    run_threads(threads, [&](std::size_t thread) {
        unsigned char* const buffer = buffers.get() + thread * thread_block_size;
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
                count_block(counters[range],
                            std::span<const unsigned char>(buffer, static_cast<std::size_t>(got)));
                at += static_cast<std::uint64_t>(got);
                if (meter != nullptr) {
                    meter->add(static_cast<std::uint64_t>(got));
                }
            }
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
    const encode_result input_failed{coding_status::input_failed, 8 * ranges.size, 0};
    bool regular = false;
    if (size_of(input, regular) != ranges.size || !regular) {
        return input_failed;
    }
    const std::unique_ptr<const pair_codes> table = codes_by_pair(codes);
    const std::array<std::uint64_t, 256> lengths = code_lengths(codes);
    const std::size_t count = ranges.histograms.size();
    std::vector<std::uint64_t> expected(count, 0);  // the code characters of each range
    for (std::size_t range = 0; range < count; ++range) {
        for (std::size_t value = 0; value < 256; ++value) {
            expected[range] += ranges.histograms[range][value] * lengths[value];
        }
    }
    // Units cut each range from its start; the last unit of a range may be shorter.
    const std::uint64_t range_size = ranges.shape.range_size;
    const std::uint64_t unit_size = std::min<std::uint64_t>(encode_unit_size, range_size);
    const std::uint64_t units_per_range = (range_size + unit_size - 1) / unit_size;
    const std::uint64_t last_range = count == 0 ? 0 : ranges.size - (count - 1) * range_size;
    const std::uint64_t units =
        count == 0 ? 0 : (count - 1) * units_per_range + (last_range + unit_size - 1) / unit_size;
    const auto unit_range = [&](std::uint64_t unit) { return unit / units_per_range; };
    const auto unit_begin = [&](std::uint64_t unit) {
        return unit_range(unit) * range_size + unit % units_per_range * unit_size;
    };
    const auto unit_end = [&](std::uint64_t unit) {
        return std::min(
            {unit_begin(unit) + unit_size, (unit_range(unit) + 1) * range_size, ranges.size});
    };

    const int workers = static_cast<int>(std::min<std::uint64_t>(
        {static_cast<std::uint64_t>(encoding_workers(ranges.shape.threads)), units}));
    const auto texts = buffers_for<unsigned char>(workers, encode_unit_size);
    const auto buffers = buffers_for<char>(workers, unit_codes_size);
    std::vector<write_gate> gates(static_cast<std::size_t>(std::max(workers, 1)));
    if (units > 0) {
        open_gate(gates[0], 0);
    }

    // What the thread whose turn it is writes; no other thread touches it meanwhile.
    std::atomic<coding_status> status{coding_status::done};
    std::uint64_t written = 0;
    std::uint64_t range_written = 0;
    const auto fail = [&](coding_status why) {
        coding_status none = coding_status::done;
        status.compare_exchange_strong(none, why);
        close_all(gates);
    };
    // Writes a part of `range`'s codes, never past what its counts promise.
    const auto write_part = [&](std::span<const char> part, std::size_t range) {
        if (range_written + part.size() > expected[range]) {
            fail(coding_status::input_failed);
            return false;
        }
        if (!output.take(part)) {
            fail(coding_status::output_failed);
            return false;
        }
        range_written += part.size();
        written += part.size();
        return true;
    };

    std::atomic<std::uint64_t> next{0};
    run_threads(workers, [&](std::size_t worker) {
        unsigned char* const text = texts.get() + worker * encode_unit_size;
        char* const coded = buffers.get() + worker * unit_codes_size;
        for (std::uint64_t unit = next++; unit < units; unit = next++) {
            const std::uint64_t begin = unit_begin(unit);
            const std::uint64_t end = unit_end(unit);
            const std::size_t range = static_cast<std::size_t>(unit_range(unit));
            write_gate& gate = gates[unit % gates.size()];
            if (read_at(input, text, static_cast<std::size_t>(end - begin), begin) !=
                static_cast<std::int64_t>(end - begin)) {
                fail(coding_status::input_failed);  // a failed read, or a file cut shorter
                return;
            }
            // The codes go out when the unit's turn comes, or before, in parts, when they
            // fill the buffer; the turn is then held until the unit is done.
            const std::span<const unsigned char> block(text, static_cast<std::size_t>(end - begin));
            std::size_t used = 0;
            bool holds_turn = false;
            for (std::size_t start = 0; start < block.size(); start += encode_piece) {
                if (unit_codes_size - used < encoded_bound(encode_piece)) {
                    if (!(holds_turn || wait_for_turn(gate, unit)) ||
                        !write_part({coded, used}, range)) {
                        return;
                    }
                    holds_turn = true;
                    used = 0;
                }
                const std::span<const unsigned char> piece =
                    block.subspan(start, std::min(encode_piece, block.size() - start));
                used += static_cast<std::size_t>(encode_block(piece, *table, coded + used) -
                                                 (coded + used));
            }
            if (!(holds_turn || wait_for_turn(gate, unit)) || !write_part({coded, used}, range)) {
                return;
            }
            if (end == std::min(ranges.size, (range + 1) * range_size)) {
                if (range_written != expected[range]) {
                    fail(coding_status::input_failed);
                    return;
                }
                range_written = 0;
            }
            if (meter != nullptr) {
                meter->add(end - begin);
            }
            open_gate(gates[(unit + 1) % gates.size()], unit + 1);
        }
    });
    const coding_status outcome = status.load();
    return {outcome, 8 * ranges.size, outcome == coding_status::done ? written : 0};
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
        slot.symbols = std::make_unique_for_overwrite<char[]>(decoded_bound(chunk_size));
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
    const auto scratch = std::make_unique_for_overwrite<char[]>(
        decoded_bound(std::max(thread_block_size, sync_steps * sync_step)));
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
    const parallel_shape shape = counting_shape(size, threads);
    if (regular && shape.threads > 1) {
        return count_in_parallel(descriptor, shape, counts, ranges, meter);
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
