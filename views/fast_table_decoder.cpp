// SPDX-License-Identifier: MIT
// fast_table_decoder.cpp -- the table as a tree and a machine, and the hand-over to the slow
// decoder.
#include "fast_table_decoder.h"

#include <cstring>

namespace huffman {

namespace {

// The leaf at the end of a branch that no code takes: not a symbol of the alphabet.
constexpr char mark = '\x01';

// The bits go through the machine in pieces of this size, whose symbols stay in the cache.
constexpr std::size_t piece_size = std::size_t{64} << 10;

// Whether every character of `bits` is '0' or '1': eight at a time, each byte then 0 or 1.
bool only_bits(std::span<const char> bits) {
    std::size_t i = 0;
    for (; i + 8 <= bits.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bits.data() + i, sizeof word);
        if (((word ^ 0x3030303030303030) & 0xfefefefefefefefe) != 0) {
            return false;
        }
    }
    for (; i < bits.size(); ++i) {
        if (bits[i] != '0' && bits[i] != '1') {
            return false;
        }
    }
    return true;
}

// The tree of the codes, '0' to the left, every branch that no code takes ending in a mark;
// none when a code has no bits, so that its symbol would be the root.
huffman_tree tree_of(const std::vector<code_table_entry>& entries) {
    huffman_tree root(new_huffman_node(0, 0.0));
    for (const code_table_entry& entry : entries) {
        if (entry.code.empty()) {
            return nullptr;
        }
        huffman_node* node = root.get();
        for (const char bit : entry.code) {
            huffman_node*& child = bit == '0' ? node->left : node->right;
            if (child == nullptr) {
                child = new_huffman_node(0, 0.0);
            }
            node = child;
        }
        node->letter = entry.symbol;  // a prefix code: no code goes on below it
    }
    std::vector<huffman_node*> inner{root.get()};
    while (!inner.empty()) {
        huffman_node* const node = inner.back();
        inner.pop_back();
        for (huffman_node** child : {&node->left, &node->right}) {
            if (*child == nullptr) {
                *child = new_huffman_node(mark, 0.0);
            } else if ((*child)->letter == 0) {
                inner.push_back(*child);
            }
        }
    }
    return root;
}

}  // namespace

fast_table_decoder::fast_table_decoder(const std::vector<code_table_entry>& entries)
    : entries_(entries), tree_(tree_of(entries)) {
    if (tree_ && inner_nodes(tree_.get()) <= 256) {
        machine_ = make_decoder(tree_.get());
        paths_ = state_paths(tree_.get());
        symbols_ = page_aligned<char>(decoded_bound(piece_size));
    } else {
        slow_.emplace(entries_);
    }
}

void fast_table_decoder::hand_over() {
    const std::string& so_far = paths_[state_];
    slow_.emplace(entries_, position_ - so_far.size());
    // Bits that the machine took without a problem, and that complete no code.
    static_cast<void>(slow_->take(so_far, nullptr));
}

bool fast_table_decoder::take(std::span<const char> bits, std::string* text) {
    if (slow_) {
        return slow_->take(bits, text);
    }
    for (std::size_t start = 0; start < bits.size(); start += piece_size) {
        const std::span<const char> piece =
            bits.subspan(start, std::min(piece_size, bits.size() - start));
        if (!only_bits(piece)) {
            hand_over();
            return slow_->take(bits.subspan(start), text);
        }
        const decoded_block decoded =
            decode_block({reinterpret_cast<const unsigned char*>(piece.data()), piece.size()},
                         *machine_, state_, symbols_.get());
        const auto count = static_cast<std::size_t>(decoded.end - symbols_.get());
        if (std::memchr(symbols_.get(), mark, count) != nullptr) {
            hand_over();
            return slow_->take(bits.subspan(start), text);
        }
        if (text != nullptr) {
            text->append(symbols_.get(), count);
        }
        state_ = decoded.state;
        position_ += piece.size();
    }
    return true;
}

bool fast_table_decoder::finish() {
    if (!slow_) {
        if (state_ == 0) {
            return true;
        }
        hand_over();  // the bits end inside a code, as table_decoder tells
    }
    return slow_->finish();
}

const std::optional<reading_problem>& fast_table_decoder::problem() const {
    static const std::optional<reading_problem> none;
    return slow_ ? slow_->problem() : none;
}

}  // namespace huffman
