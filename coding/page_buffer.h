// SPDX-License-Identifier: MIT
// page_buffer.h -- the buffers that the kernel copies into and out of, each beginning on a page.
//
// A read copies from the page cache into the buffer, a write the other way, and that copy runs
// at a fraction of its speed when the buffer does not begin on a cache line: malloc hands out a
// large block 16 bytes past a page, which the kernel filled 4 to 5 times slower (2.1-2.4 GB/s
// against 10-11.6 GB/s) on the machines the programs are measured on. So every buffer that a
// read fills or a write empties, and every buffer of symbols or codes handed to a stream that
// writes it out whole, comes from here.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>

namespace huffman {

// The alignment: a page of the smallest size that systems use, and so a cache line too.
constexpr std::size_t page_size = 4096;

struct page_release {
    void operator()(void* memory) const { std::free(memory); }
};

// An array of bytes (char or unsigned char) that begins on a page, left uncleared.
template <class Byte>
using page_buffer = std::unique_ptr<Byte[], page_release>;

// A page_buffer of at least `size` bytes; throws std::bad_alloc when there is no memory for it.
template <class Byte>
page_buffer<Byte> page_aligned(std::size_t size) {
    static_assert(sizeof(Byte) == 1, "a buffer of bytes");
    // aligned_alloc takes only whole multiples of the alignment.
    const std::size_t rounded = std::max((size + page_size - 1) / page_size, std::size_t{1});
    void* const memory = std::aligned_alloc(page_size, rounded * page_size);
    if (memory == nullptr) {
        throw std::bad_alloc();
    }
    return page_buffer<Byte>(static_cast<Byte*>(memory));
}

}  // namespace huffman
