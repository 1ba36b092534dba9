// SPDX-License-Identifier: MIT
// encoded_length_test.cpp -- the length of the encoding that the counts give, which the summary
// and the JSON document print, against a real encoding by the codes of both stores.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "code_summary.h"
#include "code_table.h"
#include "letter_table.h"
#include "letter_tree.h"
#include "memory_streams.h"
#include "reference_coder.h"
#include "statistics_store.h"
#include "test_texts.h"

namespace huffman {
namespace {

std::array<std::uint64_t, 256> histogram_of(const std::string& text) {
    std::array<std::uint64_t, 256> histogram{};
    for (const char c : text) {
        ++histogram[static_cast<unsigned char>(c)];
    }
    return histogram;
}

// A store's codes for `text`, as a run makes them.
template <class Store>
code_table codes_for(const std::string& text) {
    return code_text<Store>(
               counts_of_text(text), [](coding_stage) {}, nullptr)
        .codes;
}

TEST(encoded_length, the_counts_give_the_length_of_a_real_encoding) {
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"nothing", ""},
        {"one symbol", "aaaa"},
        {"uncounted characters", "Hi! 2 + 2 = 4.\n\t\xe9"},
        {"no blank, so that treecoder's space has no code", "abc.def!"},
        {"only uncounted characters", "...\n!!"},
        {"the longest codes", fibonacci_text() + "...."},
    };
    for (const auto& c : cases) {
        const symbol_counts counts = counts_of_text(c.text);
        for (const code_table& table :
             {codes_for<letter_root>(c.text), codes_for<letter_table>(c.text)}) {
            const std::string encoded = encode_one_by_one(c.text, table.view());
            EXPECT_EQ(encoded_length(counts, c.text.size(), table), encoded.size()) << c.name;
            EXPECT_EQ(encoded_length(histogram_of(c.text), table), encoded.size()) << c.name;
            // The summary's identity, with the bits of a real encoding.
            const encode_result real{coding_status::done, 8 * c.text.size(), encoded.size()};
            EXPECT_TRUE(accounting_of(counts, table.view(), real).balances()) << c.name;
        }
    }
}

}  // namespace
}  // namespace huffman
