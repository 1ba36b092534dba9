// coder_bench.cpp -- micro-benchmarks of the counting, encoding and decoding loops, in memory.
//
// Each benchmark works on the sample text repeated to 8 MiB and reports MiB of input text per
// second, so that the rows compare like with like: a decoder's input text is the text that its
// code characters decode to. No file is touched; bench.py times the whole programs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <span>
#include <string>

#include "code_decoder.h"
#include "input_text.h"
#include "letter_table.h"
#include "pair_encoder.h"
#include "reference_coder.h"

namespace {

using namespace huffman;

constexpr std::size_t text_size = std::size_t{8} << 20;
constexpr std::size_t block_size = std::size_t{256} << 10;  // as the programs read

std::span<const unsigned char> bytes_of(const std::string& text) {
    return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

std::string sample_text() {
    std::ifstream sample(std::filesystem::path(SAMPLE_DIR) / "IronHeel.txt", std::ios::binary);
    const std::string piece((std::istreambuf_iterator<char>(sample)), {});
    if (piece.empty()) {
        std::fprintf(stderr, "no sample text in %s\n", SAMPLE_DIR);
        std::exit(1);
    }
    std::string text;
    while (text.size() < text_size) {
        text += piece;
    }
    text.resize(text_size);
    return text;
}

// tablecoder's stages up to the codes, over the text.
struct coded_text {
    coded_text() : text(sample_text()) {
        init_letters(table);
        count_letters(table, counts_of_text(text));
        compute_frequencies(table);
        rank_letters(table);
        root = build_huffman_tree(table);
        assign_codes(table, root.get());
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

void encode_blocks(benchmark::State& state) {
    const std::span<const unsigned char> text = bytes_of(coded().text);
    const std::unique_ptr<const pair_codes> table = codes_by_pair(letter_codes(coded().table));
    constexpr std::size_t piece = 4096;
    const auto out = std::make_unique<char[]>(encoded_bound(piece));
    for (auto _ : state) {
        for (std::size_t at = 0; at < text.size(); at += piece) {
            benchmark::DoNotOptimize(
                encode_block(text.subspan(at, std::min(piece, text.size() - at)), *table, out.get()));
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

}  // namespace

BENCHMARK_MAIN();
