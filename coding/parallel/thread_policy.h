// SPDX-License-Identifier: MIT
// thread_policy.h -- how many threads each parallel pass runs, how it cuts its file, and why.
//
// The one place that decides it: the three passes over a regular file (parallel_coder.h) take
// their thread counts, their ranges, units and chunks and their buffer sizes from here, and the
// command line reads -j against the bound here. Any positive size of a range gives the same
// results; these are the sizes that are fast on the machines the programs are measured on.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace huffman {

// -j asks for at most this many threads: far more than any machine's cores, so that a script
// written for a large machine runs on a small one; the passes take at most most_threads.
constexpr int most_requested_threads = 1024;

// More threads than this would add buffers, not speed: it keeps the memory of a run at a few
// MiB whatever -j asks for.
constexpr int most_threads = 32;

// Below this many bytes per range a thread costs more to start than it saves, so a novel of
// a MiB or two is coded by the sequential passes.
constexpr std::uint64_t least_range_size = std::uint64_t{1} << 20;
// A few ranges per thread, so that a thread slowed by the machine's other work delays the pass
// by a small range only.
constexpr int ranges_per_thread = 4;
// One thread reads ranges too: the encoding pass holds each range to the code length that its
// counts promise, which tells a changed input without counting it a second time. Ranges of
// this size, or larger where a file would hold more than most_ranges of them, so that their
// histograms (2 KiB each) stay within a few MiB.
constexpr std::uint64_t one_thread_range_size = std::uint64_t{4} << 20;
constexpr std::uint64_t most_ranges = 1024;
// Ranges begin on whole pages, which pread copies fastest.
constexpr std::uint64_t range_alignment = std::uint64_t{64} << 10;

// Each thread reads its range in blocks this large: a block and its codes stay in the
// processor's cache, and the buffers of most_threads threads stay a few MiB.
constexpr std::size_t thread_block_size = std::size_t{64} << 10;

// The encoding threads take the input in units of this size, each read with one pread and
// encoded into the thread's buffer of unit_codes_size, which the thread writes out itself when
// it is full, so that the codes the kernel copies are still in the writing thread's cache. Into
// a new file each thread encodes whole ranges, its buffers written where the counts put them;
// into a stream the threads take units in file order, written in that order. The codes of a
// unit of English text fill about half a buffer.
constexpr std::size_t encode_unit_size = std::size_t{64} << 10;
constexpr std::size_t unit_codes_size = std::size_t{512} << 10;
// One thread writes at a time, the kernel copying the codes into the page cache about as fast
// as a thread encodes them: into a new file two threads keep the writing going, one encoding
// while the other writes (three measured slower, waiting for each other); into a stream, whose
// turns come in file order, a few more.
constexpr int most_placing_workers = 2;
constexpr int most_encoding_workers = 4;
// A thread whose turn to write has not come watches for it this long, about the time of one
// write, before it sleeps: waking a sleeping thread took longer than that on the machines
// measured, and the writing would wait meanwhile.
constexpr std::chrono::microseconds turn_watch{200};

// Each decoding thread holds two chunks with their symbols: one being printed, one decoded.
constexpr int slots_per_thread = 2;
// Ten decoding threads decode about 27 GB/s of code characters on this kind of machine,
// already more than one thread prints; more measured no faster.
constexpr int most_decoding_workers = 10;
// Decoding goes in chunks of code characters, each held with its symbols until it is printed:
// as large as the memory bound allows for the decoding threads, since every chunk costs two
// hand-offs between threads and a join of a few dozen characters re-decoded; at most
// largest_decode_chunk, past which a larger chunk saves nothing measurable.
constexpr std::uint64_t decode_memory = std::uint64_t{8} << 20;
constexpr std::uint64_t smallest_decode_chunk = std::uint64_t{64} << 10;
constexpr std::uint64_t largest_decode_chunk = std::uint64_t{1} << 20;
// How far into a chunk the speculative decoding records its states, eight code characters a
// step, for the join to meet them. A code of the encoder's trees resynchronises within a few
// dozen characters; a chunk that does not within this window is decoded on from the true
// state, the rest of its characters read again from the file.
constexpr std::size_t sync_steps = 256;
constexpr std::size_t sync_step = 8;

// How a pass cuts its file: threads, and the size of each range (the last may be shorter).
struct parallel_shape {
    int threads = 1;
    std::uint64_t range_size = least_range_size;
};

// The thread count that -j asks for: `requested`, or for 0 every core that the process may
// run on; at most most_threads.
int usable_threads(int requested);

// The shape of a pass over `size` bytes with `threads` threads: ranges of at least
// least_range_size, ranges_per_thread per thread. One thread when the file holds one range.
parallel_shape shape_for(std::uint64_t size, int threads);

// The shape of the counting pass over a file of `size` bytes with -j `requested`: for one
// thread, ranges of one_thread_range_size. The encoding pass reads the ranges counted.
parallel_shape counting_shape(std::uint64_t size, int requested);

// The encoding threads for a pass counted with `threads` threads: into a new file, and into a
// stream.
int placing_workers(int threads);
int encoding_workers(int threads);

// The shape of the decoding pass over an encoded file of `size` bytes with -j `requested`: as
// many threads as the file holds ranges of least_range_size, as for the other passes (the
// encoded file of a novel takes a few, whose start and buffers cost more than they save), at
// most most_decoding_workers (past them the printing thread, and the other work of a machine
// shared with others, set the pace, and each more thread shrinks the chunks), and chunks of
// decode_chunk_for those threads.
parallel_shape decoding_shape(std::uint64_t size, int requested);

// The decoding chunk for `threads` decoding threads, within decode_memory.
std::uint64_t decode_chunk_for(int threads);

}  // namespace huffman
