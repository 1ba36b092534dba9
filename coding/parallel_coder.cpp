// parallel_coder.cpp -- the three passes over a regular file, range by range on several threads.
#include "parallel_coder.h"

#include <sched.h>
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
#include <thread>

#include "block_stream.h"
#include "code_decoder.h"
#include "pair_encoder.h"

namespace huffman {

namespace {

constexpr int ranges_per_thread = 4;
constexpr std::uint64_t range_alignment = std::uint64_t{64} << 10;  // whole pages for pread

// Each thread reads its range in blocks this large: a block and its codes stay in the
// processor's cache, and the buffers of most_threads threads stay a few MiB.
constexpr std::size_t thread_block_size = std::size_t{64} << 10;

// The encoder's pieces and output buffer, as in encode_text: the codes of a whole piece fit in
// the room left, and a write to the file carries a few hundred KiB.
constexpr std::size_t encode_piece = 2048;
constexpr std::size_t encode_buffer_size = std::size_t{256} << 10;
static_assert(encoded_bound(encode_piece) <= encode_buffer_size / 4);

// Each decoding thread holds two chunks with their symbols: one being printed, one decoded.
constexpr int slots_per_thread = 2;

// How far into a chunk the speculative decoding records its states, eight code characters a
// step, for the join to meet them. A code of the encoder's trees resynchronises within a few
// dozen characters; a chunk that does not within this window is re-decoded whole.
constexpr std::size_t sync_steps = 256;
constexpr std::size_t sync_step = 8;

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

// Runs `work(k)` for k from 0 to `count` - 1 on as many threads, the calling one among them
// as 0, and waits for all of them.
template <class Work>
void run_threads(int count, const Work& work) {
    std::vector<std::jthread> others;
    for (int k = 1; k < count; ++k) {
        others.emplace_back(work, static_cast<std::size_t>(k));
    }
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

enum class range_outcome { done, input_failed, output_failed };

// Encodes one range of the input and writes its codes at `offset`; input_failed when the range
// does not yield the `expected` code characters that its counts promised.
range_outcome encode_range(const pair_codes& table, int input, byte_sink& output,
                           std::uint64_t begin, std::uint64_t end, std::uint64_t offset,
                           std::uint64_t expected, unsigned char* text, char* codes) {
    std::size_t used = 0;
    std::uint64_t written = 0;
    for (std::uint64_t at = begin; at < end;) {
        const std::int64_t got = read_at(
            input, text,
            static_cast<std::size_t>(std::min<std::uint64_t>(thread_block_size, end - at)), at);
        if (got <= 0) {
            return range_outcome::input_failed;
        }
        const std::span<const unsigned char> block(text, static_cast<std::size_t>(got));
        for (std::size_t start = 0; start < block.size(); start += encode_piece) {
            if (encode_buffer_size - used < encoded_bound(encode_piece)) {
                if (written + used > expected || !output.take_at(offset + written, {codes, used})) {
                    return written + used > expected ? range_outcome::input_failed
                                                     : range_outcome::output_failed;
                }
                written += used;
                used = 0;
            }
            const std::span<const unsigned char> piece =
                block.subspan(start, std::min(encode_piece, block.size() - start));
            used +=
                static_cast<std::size_t>(encode_block(piece, table, codes + used) - (codes + used));
        }
        at += static_cast<std::uint64_t>(got);
    }
    if (written + used != expected) {
        return range_outcome::input_failed;
    }
    return output.take_at(offset + written, {codes, used}) ? range_outcome::done
                                                           : range_outcome::output_failed;
}

// One chunk of the encoded file between its speculative decoding and its printing. A slot
// passes between one decoding thread and the printing thread, so it has its own lock: no
// thread wakes for a chunk that is not its own.
struct chunk_slot {
    std::unique_ptr<unsigned char[]> text;
    std::unique_ptr<char[]> symbols;
    std::size_t text_size = 0;
    std::size_t symbols_size = 0;
    decoder_state end_state = 0;  // where decoding from the root at the chunk's start ends
    bool failed = false;
    std::size_t recorded = 0;  // the steps in states and counts
    // After step k (sync_step characters each, from the chunk's start at the root): the state,
    // and the symbols written so far.
    std::array<decoder_state, sync_steps> states{};
    std::array<std::uint32_t, sync_steps> counts{};

    std::mutex lock;
    std::condition_variable changed;
    std::size_t free_for = 0;                          // the chunk it may take next
    std::size_t holds = static_cast<std::size_t>(-1);  // the chunk decoded in it
    bool stop = false;                                 // no more chunks will be printed
};

// Decodes the chunk in `slot` from the root, recording its first steps.
void decode_speculatively(const decoder& machine, chunk_slot& slot) {
    const std::span<const unsigned char> text(slot.text.get(), slot.text_size);
    char* const symbols = slot.symbols.get();
    decoded_block at{symbols, 0};
    std::size_t k = 0;
    for (; k < sync_steps && (k + 1) * sync_step <= text.size(); ++k) {
        at = decode_block(text.subspan(k * sync_step, sync_step), machine, at.state, at.end);
        slot.states[k] = at.state;
        slot.counts[k] = static_cast<std::uint32_t>(at.end - symbols);
    }
    slot.recorded = k;
    at = decode_block(text.subspan(k * sync_step), machine, at.state, at.end);
    slot.symbols_size = static_cast<std::size_t>(at.end - symbols);
    slot.end_state = at.state;
}

// Prints the chunk in `slot` as decoded from the true `state` at its start, and gives the true
// state at its end. From the first step where the true decoding meets the speculative one,
// the speculative symbols are the true ones.
decoder_state print_joined(const decoder& machine, const chunk_slot& slot, decoder_state state,
                           char* scratch, std::FILE* console) {
    if (state == 0) {
        std::fwrite(slot.symbols.get(), 1, slot.symbols_size, console);
        return slot.end_state;
    }
    const std::span<const unsigned char> text(slot.text.get(), slot.text_size);
    decoded_block at{scratch, state};
    for (std::size_t k = 0; k < slot.recorded; ++k) {
        at = decode_block(text.subspan(k * sync_step, sync_step), machine, at.state, at.end);
        if (at.state == slot.states[k]) {
            std::fwrite(scratch, 1, static_cast<std::size_t>(at.end - scratch), console);
            std::fwrite(slot.symbols.get() + slot.counts[k], 1, slot.symbols_size - slot.counts[k],
                        console);
            return slot.end_state;
        }
    }
    at = decode_block(text.subspan(slot.recorded * sync_step), machine, at.state, at.end);
    std::fwrite(scratch, 1, static_cast<std::size_t>(at.end - scratch), console);
    return at.state;
}

}  // namespace

int usable_threads(int requested) {
    if (requested > 0) {
        return std::min(requested, most_threads);
    }
    cpu_set_t cores;
    CPU_ZERO(&cores);
    const int count = sched_getaffinity(0, sizeof cores, &cores) == 0 ? CPU_COUNT(&cores) : 1;
    return std::clamp(count, 1, most_threads);
}

parallel_shape shape_for(std::uint64_t size, int threads) {
    if (threads <= 1 || size < 2 * least_range_size) {
        return {1, std::max<std::uint64_t>(size, 1)};
    }
    const std::uint64_t wanted = static_cast<std::uint64_t>(threads) * ranges_per_thread;
    std::uint64_t range = (size + wanted - 1) / wanted;
    range = (range + range_alignment - 1) / range_alignment * range_alignment;
    range = std::max(range, least_range_size);
    const std::size_t ranges = range_count(size, range);
    return {static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(threads), ranges)),
            range};
}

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
    bool regular = false;
    if (size_of(input, regular) != ranges.size || !regular) {
        return {coding_status::input_failed, 8 * ranges.size, 0};
    }
    const std::unique_ptr<const pair_codes> table = codes_by_pair(codes);
    const std::array<std::uint64_t, 256> lengths = code_lengths(codes);
    const std::size_t count = ranges.histograms.size();
    std::vector<std::uint64_t> offsets(count + 1, 0);  // where each range's codes begin
    for (std::size_t range = 0; range < count; ++range) {
        std::uint64_t length = 0;
        for (std::size_t value = 0; value < 256; ++value) {
            length += ranges.histograms[range][value] * lengths[value];
        }
        offsets[range + 1] = offsets[range] + length;
    }
    std::atomic<std::size_t> next{0};
    std::atomic<int> outcome{static_cast<int>(range_outcome::done)};
    const int threads = std::min<int>(ranges.shape.threads, static_cast<int>(count));
    const auto texts = buffers_for<unsigned char>(threads, thread_block_size);
    const auto outputs = buffers_for<char>(threads, encode_buffer_size);
    run_threads(threads, [&](std::size_t thread) {
        unsigned char* const text = texts.get() + thread * thread_block_size;
        char* const buffer = outputs.get() + thread * encode_buffer_size;
        for (std::size_t range = next++;
             range < count && outcome == static_cast<int>(range_outcome::done); range = next++) {
            const std::uint64_t begin = range * ranges.shape.range_size;
            const std::uint64_t end = std::min(ranges.size, begin + ranges.shape.range_size);
            const range_outcome done =
                encode_range(*table, input, output, begin, end, offsets[range],
                             offsets[range + 1] - offsets[range], text, buffer);
            if (done != range_outcome::done) {
                int expected = static_cast<int>(range_outcome::done);
                outcome.compare_exchange_strong(expected, static_cast<int>(done));
            } else if (meter != nullptr) {
                meter->add(end - begin);
            }
        }
    });
    const auto status = static_cast<range_outcome>(outcome.load());
    return {status == range_outcome::done           ? coding_status::done
            : status == range_outcome::input_failed ? coding_status::input_failed
                                                    : coding_status::output_failed,
            8 * ranges.size, status == range_outcome::done ? offsets[count] : 0};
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
        slot.text = std::make_unique_for_overwrite<unsigned char[]>(chunk_size);
        slot.symbols = std::make_unique_for_overwrite<char[]>(decoded_bound(chunk_size));
    }
    for (std::size_t k = 0; k < slots.size(); ++k) {
        slots[k].free_for = k;
    }
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t chunk = next++; chunk < chunks; chunk = next++) {
            chunk_slot& slot = slots[chunk % slots.size()];
            {
                std::unique_lock held(slot.lock);
                slot.changed.wait(held, [&] { return slot.stop || slot.free_for == chunk; });
                if (slot.stop) {
                    return;
                }
            }
            const std::uint64_t begin = chunk * shape.range_size;
            const std::int64_t got = read_at(
                encoded, slot.text.get(),
                static_cast<std::size_t>(std::min<std::uint64_t>(chunk_size, size - begin)), begin);
            slot.failed = got < 0;
            slot.text_size = got < 0 ? 0 : static_cast<std::size_t>(got);
            decode_speculatively(machine, slot);
            {
                const std::lock_guard held(slot.lock);
                slot.holds = chunk;
            }
            slot.changed.notify_all();
        }
    };
    std::vector<std::jthread> threads;
    for (std::size_t k = 0; k < workers; ++k) {
        threads.emplace_back(work);
    }
    const auto scratch = std::make_unique_for_overwrite<char[]>(decoded_bound(chunk_size));
    bool read = true;
    decoder_state state = 0;
    for (std::size_t chunk = 0; chunk < chunks && read; ++chunk) {
        chunk_slot& slot = slots[chunk % slots.size()];
        {
            std::unique_lock held(slot.lock);
            slot.changed.wait(held, [&] { return slot.holds == chunk; });
        }
        read = !slot.failed;
        if (read) {
            state = print_joined(machine, slot, state, scratch.get(), console);
            if (meter != nullptr) {
                meter->add(slot.text_size);
            }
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
    const std::uint64_t size = threads == 1 || descriptor < 0 ? 0 : size_of(descriptor, regular);
    const parallel_shape shape = shape_for(size, usable_threads(threads));
    if (regular && shape.threads > 1) {
        return count_in_parallel(descriptor, shape, counts, ranges, meter);
    }
    return count_symbols(input, counts, meter);
}

encode_result encode_file(const symbol_codes& codes, const counted_ranges& ranges, std::FILE* input,
                          byte_sink& encoded, progress_meter* meter) {
    const int from = fileno(input);
    bool input_regular = false;
    if (!ranges.histograms.empty() && from >= 0 && size_of(from, input_regular) == ranges.size &&
        input_regular && encoded.takes_at_offsets()) {
        return encode_in_parallel(codes, ranges, from, encoded, meter);
    }
    return encode_text(codes, input, encoded, meter);
}

bool decode_file(const huffman_node* huffman_root, std::FILE* encoded, int threads,
                 std::FILE* console, progress_meter* meter) {
    bool regular = false;
    const int descriptor = fileno(encoded);
    const std::uint64_t size = threads == 1 || descriptor < 0 ? 0 : size_of(descriptor, regular);
    // As many threads as the file holds ranges of least_range_size, as for the other passes:
    // the encoded file of a novel takes a few, whose start and buffers cost more than they save.
    const int usable = shape_for(size, usable_threads(threads)).threads;
    if (regular && usable > 1) {
        return decode_in_parallel(huffman_root, descriptor, {usable, decode_chunk_size}, console,
                                  meter);
    }
    return decode_text(huffman_root, encoded, console, meter);
}

}  // namespace huffman
