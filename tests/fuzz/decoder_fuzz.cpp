// SPDX-License-Identifier: MIT
// decoder_fuzz.cpp -- any bytes as an encoded file, decoded with a tree of any weights.
//
// The first byte gives the number of leaves (0 to 27), the next ones their weights (zero and
// NaN among them); the rest is the encoded file. The decoder must stay within its buffers and
// print what the literal decoder, walking the pending characters after each one, prints.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "fuzz_support.h"
#include "memory_streams.h"
#include "reference_coder.h"
#include "tree_helpers.h"

using namespace huffman;

namespace {

double weight_of(std::uint8_t byte) {
    switch (byte % 8) {
        case 0:
            return 0.0;
        case 1:
            return std::numeric_limits<double>::quiet_NaN();
        case 2:
            return 0.25;  // ties with each other and with sums of halves of it
        default:
            return static_cast<double>(byte) / 255.0;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::size_t at = 0;
    const std::size_t leaves =
        size > 0 ? static_cast<std::size_t>(data[at++] % (alphabet_size + 1)) : 0;
    std::vector<std::pair<char, double>> weights;
    for (std::size_t i = 0; i < leaves; ++i) {
        const std::uint8_t byte = at < size ? data[at++] : 0;
        weights.emplace_back(alphabet()[i], weight_of(byte));
    }
    const huffman_tree root = tree_of(weights);
    const std::string encoded(reinterpret_cast<const char*>(data) + at, size - at);
    require(decode_in_memory(encoded, root.get()) == decode_one_by_one(encoded, root.get()),
            "the decoder prints what the literal decoder prints");
    return 0;
}
