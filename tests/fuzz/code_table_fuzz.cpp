// SPDX-License-Identifier: MIT
// code_table_fuzz.cpp -- any bytes as a code table and a string of bits, for --decode-with.
//
// The bytes up to the first NUL are the table (text or JSON), the rest the bits. Reading must
// refuse or accept without crashing; a table it accepts holds each symbol once and no code
// that begins another; bits it decodes without a problem are exactly the codes of the decoded
// text one after another, with at most one line end after them (`\n`, or `\r\n` as Windows
// ends a line); and the bits handed over in two blocks, cut anywhere, decode as they do whole,
// problem and all, by the slow decoder and by the fast one that --decode-with runs.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "code_table_reader.h"
#include "fast_table_decoder.h"
#include "fuzz_support.h"

using namespace huffman;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = input.find('\0');
    const std::string table_text = input.substr(0, cut);
    const std::string bits = cut == std::string::npos ? "" : input.substr(cut + 1);
    const code_table_reading table = read_code_table(table_text);
    if (table.problem) {
        require(!table.problem->what.empty(), "a refused table says why");
        return 0;
    }
    std::map<char, std::string> codes;
    for (const code_table_entry& entry : table.entries) {
        require(codes.emplace(entry.symbol, entry.code).second, "each symbol once");
        for (const code_table_entry& other : table.entries) {
            require(&other == &entry || !other.code.starts_with(entry.code), "a prefix code");
        }
    }
    const bits_decoding decoded = decode_with_table(table.entries, bits);
    table_decoder in_blocks(table.entries);
    std::string text;
    const std::size_t cut_at = bits.empty() ? 0 : size % (bits.size() + 1);
    const std::string_view all(bits);
    const bool taken = in_blocks.take(all.substr(0, cut_at), &text) &&
                       in_blocks.take(all.substr(cut_at), &text) && in_blocks.finish();
    require(taken == !decoded.problem, "in blocks as whole: the verdict");
    require(!taken || text == decoded.text, "in blocks as whole: the text");
    require(taken || (in_blocks.problem()->place == decoded.problem->place &&
                      in_blocks.problem()->what == decoded.problem->what),
            "in blocks as whole: the problem");
    fast_table_decoder fast(table.entries);
    std::string fast_text;
    const bool fast_taken = fast.take(all.substr(0, cut_at), &fast_text) &&
                            fast.take(all.substr(cut_at), &fast_text) && fast.finish();
    require(fast_taken == taken, "fast as slow: the verdict");
    require(!taken || fast_text == text, "fast as slow: the text");
    require(taken || (fast.problem()->place == in_blocks.problem()->place &&
                      fast.problem()->what == in_blocks.problem()->what),
            "fast as slow: the problem");
    if (decoded.problem) {
        require(!decoded.problem->place.empty(), "a refused bit string says where");
        return 0;
    }
    std::string encoded;
    for (const char symbol : decoded.text) {
        require(codes.count(symbol) == 1, "only symbols of the table");
        encoded += codes[symbol];
    }
    require(encoded == bits || encoded + '\n' == bits || encoded + "\r\n" == bits,
            "the bits are the codes of the text");
    return 0;
}
