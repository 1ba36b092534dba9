// SPDX-License-Identifier: MIT
// coder_bench.cpp -- micro-benchmarks of the counting, encoding and decoding loops, in memory.
//
// Each benchmark works on the sample text repeated to 8 MiB and reports MiB of input text per
// second, so that the rows compare like with like: a decoder's input text is the text that its
// code characters decode to. No file on disk is touched; bench.py times the whole programs.
// The parallel passes read and write descriptors, so their rows code the text repeated to
// 128 MiB (enough ranges for every thread) through files that live in memory (memfd_create),
// with the decoded text going to /dev/null; the argument of each row is its thread count. The
// literal loops of reference_coder.h run beside the fast ones as their yardsticks, and so does
// table_decoder (the decoder of --decode-with read literally) beside fast_table_decoder.
#include <benchmark/benchmark.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "block_stream.h"
#include "code_decoder.h"
#include "code_table_reader.h"
#include "fast_table_decoder.h"
#include "input_text.h"
#include "letter_table.h"
#include "pair_encoder.h"
#include "parallel_coder.h"
#include "reference_coder.h"
#include "statistics_store.h"

namespace {

using namespace huffman;

constexpr std::size_t text_size = std::size_t{8} << 20;
constexpr std::size_t parallel_text_size = std::size_t{128} << 20;  // as bench.py's main size
constexpr std::size_t block_size = std::size_t{256} << 10;          // as the programs read

std::span<const unsigned char> bytes_of(const std::string& text) {
    return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

std::string sample_text(std::size_t size = text_size) {
    std::ifstream sample(std::filesystem::path(SAMPLE_DIR) / "IronHeel.txt", std::ios::binary);
    const std::string piece((std::istreambuf_iterator<char>(sample)), {});
    if (piece.empty()) {
        std::fprintf(stderr, "no sample text in %s\n", SAMPLE_DIR);
        std::exit(1);
    }
    std::string text;
    while (text.size() < size) {
        text += piece;
    }
    text.resize(size);
    return text;
}

symbol_counts counts_of_text(const std::string& text) {
    symbol_counter counter;
    count_block(counter, bytes_of(text));
    return counts_of(counter);
}

std::string encode_in_memory(const std::string& text, const symbol_codes& codes) {
    const std::unique_ptr<const pair_codes> table = codes_by_pair(codes);
    std::string encoded(encoded_bound(text.size()), '\0');
    encoded.resize(static_cast<std::size_t>(encode_block(bytes_of(text), *table, encoded.data()) -
                                            encoded.data()));
    return encoded;
}

// tablecoder's stages up to the codes, over `text`, as a run goes through them.
huffman_tree code_table(const std::string& text, letter_table& table) {
    init_letters(table);
    return code_letters(table, counts_of_text(text));
}

// tablecoder's stages up to the codes, over the text.
struct coded_text {
    coded_text() : text(sample_text()) {
        root = code_table(text, table);
        encoded = encode_in_memory(text, letter_codes(table));
    }

    std::string text;
    letter_table table;
    huffman_tree root;
    std::string encoded;
};

const coded_text& coded() {
    static const coded_text once;
    return once;
}

void count_blocks(benchmark::State& state) {
    const std::span<const unsigned char> text = bytes_of(coded().text);
    for (auto _ : state) {
        symbol_counter counter;
        for (std::size_t at = 0; at < text.size(); at += block_size) {
            count_block(counter, text.subspan(at, std::min(block_size, text.size() - at)));
        }
        benchmark::DoNotOptimize(counts_of(counter));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(count_blocks)->Unit(benchmark::kMillisecond);

// The counting of the passes: by byte pairs once every symbol has been seen.
void count_pairs(benchmark::State& state) {
    const std::span<const unsigned char> text = bytes_of(coded().text);
    pair_counter pairs;
    for (auto _ : state) {
        symbol_counter counter;
        for (std::size_t at = 0; at < text.size(); at += block_size) {
            pairs.count(counter, text.subspan(at, std::min(block_size, text.size() - at)));
        }
        pairs.settle(counter);
        benchmark::DoNotOptimize(counts_of(counter));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(count_pairs)->Unit(benchmark::kMillisecond);

void encode_blocks(benchmark::State& state) {
    const std::span<const unsigned char> text = bytes_of(coded().text);
    const std::unique_ptr<const pair_codes> table = codes_by_pair(letter_codes(coded().table));
    constexpr std::size_t piece = 4096;
    const auto out = std::make_unique<char[]>(encoded_bound(piece));
    for (auto _ : state) {
        for (std::size_t at = 0; at < text.size(); at += piece) {
            benchmark::DoNotOptimize(encode_block(
                text.subspan(at, std::min(piece, text.size() - at)), *table, out.get()));
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(encode_blocks)->Unit(benchmark::kMillisecond);

void decode_blocks(benchmark::State& state) {
    const std::span<const unsigned char> encoded = bytes_of(coded().encoded);
    const decoder machine = make_decoder(coded().root.get());
    const auto out = std::make_unique<char[]>(decoded_bound(block_size));
    for (auto _ : state) {
        decoder_state at_state = 0;
        for (std::size_t at = 0; at < encoded.size(); at += block_size) {
            at_state = decode_block(encoded.subspan(at, std::min(block_size, encoded.size() - at)),
                                    machine, at_state, out.get())
                           .state;
        }
        benchmark::DoNotOptimize(at_state);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(coded().text.size()));
}
BENCHMARK(decode_blocks)->Unit(benchmark::kMillisecond);

// The counter and the encoder read literally, one character at a time: the yardsticks for
// count_blocks and encode_blocks.
void count_one_character_at_a_time(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(count_one_by_one(coded().text));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(coded().text.size()));
}
BENCHMARK(count_one_character_at_a_time)->Unit(benchmark::kMillisecond);

void encode_one_character_at_a_time(benchmark::State& state) {
    const symbol_codes codes = letter_codes(coded().table);
    for (auto _ : state) {
        const std::string encoded = encode_one_by_one(coded().text, codes);
        benchmark::DoNotOptimize(encoded.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(coded().text.size()));
}
BENCHMARK(encode_one_character_at_a_time)->Unit(benchmark::kMillisecond);

// The decoder read literally: after every code character, the pending ones walked again from
// the root. The yardstick for decode_blocks, on the first 1/16 of the text.
void decode_one_character_at_a_time(benchmark::State& state) {
    const std::string encoded = coded().encoded.substr(0, coded().encoded.size() / 16);
    std::size_t decoded = 0;
    for (auto _ : state) {
        const std::string text = decode_one_by_one(encoded, coded().root.get());
        decoded = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(decoded));
}
BENCHMARK(decode_one_character_at_a_time)->Unit(benchmark::kMillisecond);

// The codes of the run as a table read back, as --decode-with reads it.
std::vector<code_table_entry> table_entries() {
    std::vector<code_table_entry> entries;
    const symbol_codes codes = letter_codes(coded().table);
    for (int position = 0; position < alphabet_size; ++position) {
        if (codes.code[position] != nullptr) {
            entries.push_back({alphabet_symbol(position), codes.code[position], ""});
        }
    }
    return entries;
}

// --decode-with's decoding of the encoded text, by the fast decoder (argument 1) and by
// table_decoder, on the encoding of the first 1/16 of the text for the latter, in blocks as
// decode_with reads them.
void decode_with_table(benchmark::State& state) {
    const bool fast = state.range(0) == 1;
    const std::string encoded =
        fast ? coded().encoded
             : encode_in_memory(coded().text.substr(0, coded().text.size() / 16),
                                letter_codes(coded().table));
    const std::vector<code_table_entry> entries = table_entries();
    std::size_t decoded = 0;
    for (auto _ : state) {
        std::string text;
        bool good = true;
        const auto decode = [&](auto& decoder) {
            for (std::size_t at = 0; at < encoded.size() && good; at += block_size) {
                good = decoder.take(
                    {encoded.data() + at, std::min(block_size, encoded.size() - at)}, &text);
                decoded += text.size();
                text.clear();
            }
            good = good && decoder.finish();
        };
        if (fast) {
            fast_table_decoder decoder(entries);
            decode(decoder);
        } else {
            table_decoder decoder(entries);
            decode(decoder);
        }
        if (!good) {
            state.SkipWithError("the bits did not decode");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(decoded));
}
BENCHMARK(decode_with_table)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// A file in memory holding a copy of some bytes, read with pread and written with pwrite like
// a file on disk; closed when it goes.
class memory_file {
  public:
    memory_file(const char* name, const std::string& bytes) : descriptor_(memfd_create(name, 0)) {
        if (descriptor_ < 0 ||
            write(descriptor_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
            std::fprintf(stderr, "cannot make the file %s in memory\n", name);
            std::exit(1);
        }
    }
    memory_file(const memory_file&) = delete;
    memory_file& operator=(const memory_file&) = delete;
    ~memory_file() { close(descriptor_); }
    int descriptor() const { return descriptor_; }

  private:
    int descriptor_;
};

// The encoded file as the programs hand it to the encoder: a new file, written at offsets
// (`at_offsets`), or a stream, written in order from its start.
class descriptor_sink final : public byte_sink {
  public:
    descriptor_sink(int descriptor, bool at_offsets)
        : descriptor_(descriptor), at_offsets_(at_offsets) {}
    bool take(std::span<const char> bytes) override {
        const bool whole = take_at(written_, bytes);
        written_ += bytes.size();
        return whole;
    }
    bool takes_at_offsets() const override { return at_offsets_; }
    bool take_at(std::uint64_t offset, std::span<const char> bytes) override {
        return pwrite(descriptor_, bytes.data(), bytes.size(), static_cast<off_t>(offset)) ==
               static_cast<ssize_t>(bytes.size());
    }

  private:
    int descriptor_;
    bool at_offsets_;
    std::uint64_t written_ = 0;
};

// The 128 MiB text, its codes and its encoded form, each also as a file in memory.
struct parallel_files {
    parallel_files() : text(sample_text(parallel_text_size)) {
        root = code_table(text, table);
        const std::string encoded = encode_in_memory(text, letter_codes(table));
        input.emplace("text", text);
        coded.emplace("encoded", encoded);
        output.emplace("output", encoded);  // the encoded file of an earlier run
    }

    std::string text;
    letter_table table;
    huffman_tree root;
    std::optional<memory_file> input;
    std::optional<memory_file> coded;
    std::optional<memory_file> output;
};

const parallel_files& files() {
    static const parallel_files once;
    return once;
}

void report_parallel(benchmark::State& state, int threads) {
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(files().text.size()));
    state.counters["threads"] = threads;
}

// The parallel passes on one, two, four and eight threads and on every core (-j 0), timed by
// the wall clock, since their CPU time is spread over the threads.
void over_thread_counts(benchmark::internal::Benchmark* bench) {
    bench->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
}

void count_in_parallel_threads(benchmark::State& state) {
    const int threads = usable_threads(static_cast<int>(state.range(0)));
    const parallel_shape shape = counting_shape(files().text.size(), threads);
    for (auto _ : state) {
        symbol_counts counts;
        counted_ranges ranges;
        benchmark::DoNotOptimize(
            count_in_parallel(files().input->descriptor(), shape, counts, ranges));
        benchmark::DoNotOptimize(counts);
    }
    report_parallel(state, shape.threads);
}
BENCHMARK(count_in_parallel_threads)->Apply(over_thread_counts);

// Into a new file (at offsets) and, in encode_in_order_threads, into a stream (in order).
void encode_into(benchmark::State& state, bool at_offsets) {
    const int threads = usable_threads(static_cast<int>(state.range(0)));
    const parallel_shape shape = counting_shape(files().text.size(), threads);
    symbol_counts counts;
    counted_ranges ranges;
    if (!count_in_parallel(files().input->descriptor(), shape, counts, ranges)) {
        state.SkipWithError("counting failed");
        return;
    }
    const symbol_codes codes = letter_codes(files().table);
    for (auto _ : state) {
        descriptor_sink output(files().output->descriptor(), at_offsets);
        const encode_result result =
            encode_in_parallel(codes, ranges, files().input->descriptor(), output);
        if (result.status != coding_status::done) {
            state.SkipWithError("encoding failed");
            return;
        }
    }
    report_parallel(state, shape.threads);
}
void encode_in_parallel_threads(benchmark::State& state) { encode_into(state, true); }
BENCHMARK(encode_in_parallel_threads)->Apply(over_thread_counts);
void encode_in_order_threads(benchmark::State& state) { encode_into(state, false); }
BENCHMARK(encode_in_order_threads)->Apply(over_thread_counts);

void decode_in_parallel_threads(benchmark::State& state) {
    const int threads = usable_threads(static_cast<int>(state.range(0)));
    const unique_file console(std::fopen("/dev/null", "w"));
    // Made before the timing: run alone (--benchmark_filter), this row would time their making.
    const parallel_files& made = files();
    for (auto _ : state) {
        if (!decode_in_parallel(made.root.get(), made.coded->descriptor(),
                                {threads, decode_chunk_for(threads)}, console.get())) {
            state.SkipWithError("decoding failed");
            return;
        }
    }
    report_parallel(state, threads);
}
BENCHMARK(decode_in_parallel_threads)->Apply(over_thread_counts);

// The echo of the 128 MiB text's encoded file to /dev/null: through the kernel, as the
// programs echo onto a file, a pipe or a device, and through the process's own buffers, as
// onto a terminal (the console's descriptor hidden behind a stream of its own).
void echo_encoded_file(benchmark::State& state) {
    const bool in_kernel = state.range(0) == 1;
    const unique_file null_device(std::fopen("/dev/null", "w"));
    const cookie_io_functions_t forward = {
        nullptr,
        [](void* file, const char* bytes, std::size_t size) -> ssize_t {
            return static_cast<ssize_t>(std::fwrite(bytes, 1, size, static_cast<std::FILE*>(file)));
        },
        nullptr, nullptr};
    const unique_file hidden(fopencookie(null_device.get(), "w", forward));
    std::FILE* const console = in_kernel ? null_device.get() : hidden.get();
    const std::string path = "/proc/self/fd/" + std::to_string(files().coded->descriptor());
    for (auto _ : state) {
        const unique_file encoded(std::fopen(path.c_str(), "r"));
        if (!encoded || !print_encoded_text(encoded.get(), console)) {
            state.SkipWithError("echo failed");
            return;
        }
        std::fflush(console);
    }
    report_parallel(state, 1);
}
BENCHMARK(echo_encoded_file)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
