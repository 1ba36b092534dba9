// SPDX-License-Identifier: MIT
// fast_table_decoder_test.cpp -- the fast decoder of --decode-with against table_decoder, its
// slow form: the same text, and the same problem told at the same place, for good bits and for
// every kind of bad ones, wherever they stand against the fast decoder's pieces and however the
// bits are cut into blocks.
#include "fast_table_decoder.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace huffman {
namespace {

struct outcome {
    bool good = false;
    std::string text;
    std::string place;
    std::string what;
    bool operator==(const outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const outcome& o) {
    return out << (o.good ? "good, " : "bad, ") << o.text.size() << " symbols, " << o.place << ": "
               << o.what;
}

// Decodes `bits` in blocks of the sizes `cut` gives, as decode_with does: checking only, or
// keeping the text.
template <class Decoder>
outcome decoded(const std::vector<code_table_entry>& entries, const std::string& bits,
                bool keep_text, const std::function<std::size_t()>& cut) {
    Decoder decoder(entries);
    outcome got;
    got.good = true;
    for (std::size_t at = 0; at < bits.size() && got.good;) {
        const std::size_t size = std::min(cut(), bits.size() - at);
        got.good = decoder.take({bits.data() + at, size}, keep_text ? &got.text : nullptr);
        at += size;
    }
    got.good = got.good && decoder.finish();
    if (!got.good) {
        got.text.clear();  // holds no meaning
        got.place = decoder.problem()->place;
        got.what = decoder.problem()->what;
    }
    return got;
}

std::vector<code_table_entry> entries_of(const std::vector<std::pair<char, std::string>>& codes) {
    std::vector<code_table_entry> entries;
    for (const auto& [symbol, code] : codes) {
        entries.push_back({symbol, code, "line " + std::to_string(entries.size() + 1)});
    }
    return entries;
}

// Random codes of the table, at least `size` bits (but none for a code of no bits).
std::string encoded(const std::vector<code_table_entry>& entries, std::size_t size,
                    std::mt19937& random) {
    std::string bits;
    for (std::size_t k = 0; bits.size() < size && k < 10 * size; ++k) {
        bits += entries[random() % entries.size()].code;
    }
    return bits;
}

TEST(fast_table_decoder, tells_what_table_decoder_tells_wherever_the_bits_go_bad) {
    std::mt19937 random(12);
    // A whole code of the programs' kind, one with branches that no code takes, one code
    // alone, a code of no bits, and one too deep for the machine (more than 256 inner nodes).
    const std::vector<std::vector<code_table_entry>> tables = {
        entries_of({{' ', "00"}, {'A', "100"}, {'E', "01"}, {'N', "101"}, {'T', "11"}}),
        entries_of({{'A', "0"}, {'B', "10"}, {'C', "1101"}}),
        entries_of({{'Q', "1"}}),
        entries_of({{'Q', ""}}),
        entries_of({{'A', std::string(130, '0')}, {'B', std::string(130, '1')}, {'C', "01"}}),
    };
    // Where a fault goes: the start, inside the first piece, at the boundaries of the pieces
    // of 65536 bits, and near the end.
    const std::size_t places[] = {0, 1, 1000, 65535, 65536, 65537, 131071};
    const std::string faults[] = {"2",  "x", "\n0",  "\r0",      "\r\n1",  "\n\n",
                                  "\r", " ", "\xe9", "11111111", "1101101"};
    const std::string endings[] = {"", "\n", "\r\n", "\r", "\n\n", "\r\r\n", "\n\r", "1", "0"};
    for (std::size_t t = 0; t < tables.size(); ++t) {
        const std::vector<code_table_entry>& entries = tables[t];
        std::vector<std::string> inputs;
        const std::string good = encoded(entries, 140000, random);
        for (const std::string& ending : endings) {
            inputs.push_back(good + ending);
            inputs.push_back(ending);
        }
        for (const std::size_t place : places) {
            for (const std::string& fault : faults) {
                std::string bits = good.substr(0, std::min(place, good.size()));
                inputs.push_back(bits + fault + good.substr(bits.size()));
            }
        }
        for (const std::string& bits : inputs) {
            const auto whole = [] { return std::size_t{1} << 30; };
            const auto blocks = [&] { return std::size_t{1} + random() % 70000; };
            for (const bool keep_text : {false, true}) {
                const outcome slow = decoded<table_decoder>(entries, bits, keep_text, whole);
                EXPECT_EQ(decoded<fast_table_decoder>(entries, bits, keep_text, whole), slow)
                    << "table " << t << ", " << bits.size() << " bits";
                EXPECT_EQ(decoded<fast_table_decoder>(entries, bits, keep_text, blocks), slow)
                    << "table " << t << ", " << bits.size() << " bits in blocks";
            }
        }
    }
}

}  // namespace
}  // namespace huffman
