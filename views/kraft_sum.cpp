// SPDX-License-Identifier: MIT
// kraft_sum.cpp -- the Kraft sum as an exact fraction, and the room a prefix code leaves.
#include "kraft_sum.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>

namespace huffman {

namespace {

// A whole number of any size, in 32-bit limbs, the lowest first: the numerator of the sum
// over 2^longest, where a code of length l adds 2^(longest - l).
using limbs = std::vector<std::uint32_t>;

void add_power_of_two(limbs& number, std::size_t power) {
    const std::size_t at = power / 32;
    if (number.size() <= at) {
        number.resize(at + 1, 0);
    }
    std::uint64_t carry = std::uint64_t{1} << (power % 32);
    for (std::size_t i = at; carry != 0; ++i) {
        if (i == number.size()) {
            number.push_back(0);
        }
        const std::uint64_t sum = number[i] + carry;
        number[i] = static_cast<std::uint32_t>(sum);
        carry = sum >> 32;
    }
}

bool is_even(const limbs& number) { return number.empty() || (number.front() & 1U) == 0; }

bool is_zero(const limbs& number) {
    return std::all_of(number.begin(), number.end(), [](std::uint32_t limb) { return limb == 0; });
}

void halve(limbs& number) {
    for (std::size_t i = 0; i < number.size(); ++i) {
        const std::uint32_t next = i + 1 < number.size() ? number[i + 1] : 0;
        number[i] = (number[i] >> 1) | (next << 31);
    }
}

// The position of the highest bit set, or -1 for zero.
long highest_bit(const limbs& number) {
    for (std::size_t i = number.size(); i-- > 0;) {
        if (number[i] != 0) {
            long bit = 31;
            while ((number[i] >> bit) == 0) {
                --bit;
            }
            return static_cast<long>(i) * 32 + bit;
        }
    }
    return -1;
}

std::string decimal(limbs number) {
    if (is_zero(number)) {
        return "0";
    }
    std::string digits;
    while (!is_zero(number)) {
        // Divides by 10^9, keeping the remainder: nine decimal digits at a time.
        std::uint64_t remainder = 0;
        for (std::size_t i = number.size(); i-- > 0;) {
            const std::uint64_t current = (remainder << 32) | number[i];
            number[i] = static_cast<std::uint32_t>(current / 1000000000U);
            remainder = current % 1000000000U;
        }
        for (int k = 0; k < 9; ++k) {
            digits += static_cast<char>('0' + remainder % 10);
            remainder /= 10;
        }
    }
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
    }
    std::reverse(digits.begin(), digits.end());
    return digits;
}

}  // namespace

std::string kraft_sum::text() const {
    return denominator == "1" ? numerator : numerator + "/" + denominator;
}

double kraft_sum::value() const { return std::stod(numerator) / std::stod(denominator); }

kraft_sum kraft_sum_of(const std::vector<code_table_entry>& entries) {
    std::size_t longest = 0;
    for (const code_table_entry& entry : entries) {
        longest = std::max(longest, entry.code.size());
    }
    limbs numerator;
    for (const code_table_entry& entry : entries) {
        add_power_of_two(numerator, longest - entry.code.size());
    }
    // In lowest terms: the denominator is a power of two, so only twos cancel.
    std::size_t power = longest;
    while (power > 0 && !is_zero(numerator) && is_even(numerator)) {
        halve(numerator);
        --power;
    }
    kraft_sum sum;
    sum.numerator = decimal(numerator);
    limbs denominator;
    add_power_of_two(denominator, power);
    sum.denominator = decimal(denominator);
    // numerator / 2^power against 1: an odd numerator equals 2^power only when power is 0.
    const bool one = power == 0 && sum.numerator == "1";
    sum.compared_to_one = one ? 0 : highest_bit(numerator) >= static_cast<long>(power) ? 1 : -1;
    return sum;
}

namespace {

// The code tree, one node per prefix of a code: its children by bit, and whether a code ends
// there.
struct code_node {
    int child[2] = {-1, -1};
    bool code = false;
};

// Adds the room below `at`, whose prefix is `prefix`: every missing branch of a node that no
// code ends at, '0' first. A code is at most 127 bits, so is the recursion.
void add_room(const std::vector<code_node>& tree, std::size_t at, const std::string& prefix,
              std::vector<std::string>& room) {
    if (tree[at].code) {
        return;
    }
    for (const int side : {0, 1}) {
        const std::string below = prefix + static_cast<char>('0' + side);
        if (tree[at].child[side] < 0) {
            room.push_back(below);
        } else {
            add_room(tree, static_cast<std::size_t>(tree[at].child[side]), below, room);
        }
    }
}

}  // namespace

std::vector<std::string> codes_to_add(const std::vector<code_table_entry>& entries) {
    std::vector<code_node> tree(1);
    for (const code_table_entry& entry : entries) {
        std::size_t at = 0;
        for (const char bit : entry.code) {
            const std::size_t side = bit == '1' ? 1 : 0;
            if (tree[at].child[side] < 0) {
                tree[at].child[side] = static_cast<int>(tree.size());
                tree.emplace_back();
            }
            at = static_cast<std::size_t>(tree[at].child[side]);
        }
        tree[at].code = true;
    }
    std::vector<std::string> room;
    add_room(tree, 0, "", room);
    // The largest room first: a code of 1 bit takes more of it than one of 5.
    std::stable_sort(room.begin(), room.end(), [](const std::string& a, const std::string& b) {
        return a.size() < b.size();
    });
    return room;
}

}  // namespace huffman
