// coder_bench.cpp -- micro-benchmarks of the counting, encoding and decoding loops.
//
// Each benchmark works on a text made of the sample repeated to 8 MiB, in a scratch folder
// under $TMPDIR (a tmpfs such as /dev/shm keeps the disk out of the figures), and reports
// input MiB/s. The console output goes to /dev/null.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "driver.h"
#include "encoded_file.h"
#include "input_text.h"
#include "letter_table.h"
#include "reference_coder.h"

namespace fs = std::filesystem;

namespace {

constexpr std::int64_t text_size = std::int64_t{8} << 20;

// A scratch folder holding the text as "IronHeel.txt", the working directory while it lives.
class bench_folder {
  public:
    bench_folder() {
        std::string pattern = (fs::temp_directory_path() / "huffman_bench_XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        dir_ = pattern;
        previous_ = fs::current_path();
        fs::current_path(dir_);
        std::ifstream sample(fs::path(SAMPLE_DIR) / "IronHeel.txt", std::ios::binary);
        const std::string piece((std::istreambuf_iterator<char>(sample)), {});
        std::string text;
        while (text.size() < static_cast<std::size_t>(text_size)) {
            text += piece;
        }
        text.resize(static_cast<std::size_t>(text_size));
        std::ofstream(input_file_name, std::ios::binary) << text;
        console_ = std::fopen("/dev/null", "w");
    }
    ~bench_folder() {
        std::fclose(console_);
        fs::current_path(previous_);
        fs::remove_all(dir_);
    }
    bench_folder(const bench_folder&) = delete;
    bench_folder& operator=(const bench_folder&) = delete;

    std::FILE* console() const { return console_; }

  private:
    fs::path dir_;
    fs::path previous_;
    std::FILE* console_ = nullptr;
};

// tablecoder's stages up to the codes, over the folder's text.
struct coded_table {
    explicit coded_table(std::FILE* console) {
        init_letters(table);
        if (!count_letters(table, console)) {
            std::exit(1);
        }
        compute_frequencies(table);
        rank_letters(table);
        root = build_huffman_tree(table);
        assign_codes(table, root);
    }
    ~coded_table() { free_huffman_tree(root); }
    coded_table(const coded_table&) = delete;
    coded_table& operator=(const coded_table&) = delete;

    letter_table table;
    huffman_node* root = nullptr;
};

void count_symbols_of_a_text(benchmark::State& state) {
    const bench_folder folder;
    for (auto _ : state) {
        symbol_counts counts;
        benchmark::DoNotOptimize(count_symbols(counts, folder.console()));
    }
    state.SetBytesProcessed(state.iterations() * text_size);
}
BENCHMARK(count_symbols_of_a_text)->Unit(benchmark::kMillisecond);

void encode_a_text(benchmark::State& state) {
    const bench_folder folder;
    const coded_table coded(folder.console());
    for (auto _ : state) {
        benchmark::DoNotOptimize(encode_text(coded.table, false, folder.console()));
    }
    state.SetBytesProcessed(state.iterations() * text_size);
}
BENCHMARK(encode_a_text)->Unit(benchmark::kMillisecond);

void decode_a_text(benchmark::State& state) {
    const bench_folder folder;
    const coded_table coded(folder.console());
    if (!encode_text(coded.table, false, folder.console())) {
        std::exit(1);
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(decode_text(coded.root, folder.console()));
    }
    state.SetBytesProcessed(state.iterations() * text_size);
}
BENCHMARK(decode_a_text)->Unit(benchmark::kMillisecond);

// The decoder read literally: after every code character, the pending ones walked again from
// the root. The yardstick for decode_a_text.
void decode_bits_one_character_at_a_time(benchmark::State& state) {
    const bench_folder folder;
    const coded_table coded(folder.console());
    std::string encoded;
    for (int i = 0; i < 1 << 16; ++i) {
        encoded += coded.table.huffman[i % alphabet_size];
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(decode_one_by_one(encoded, coded.root));
    }
    state.SetBytesProcessed(state.iterations() * (1 << 16));
}
BENCHMARK(decode_bits_one_character_at_a_time);

}  // namespace

BENCHMARK_MAIN();
