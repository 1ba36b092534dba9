// SPDX-License-Identifier: MIT
// byte_sink.h -- where the encoder's bytes go: a sink that its caller hands it.
//
// The coding library never opens a file by name. The programs hand the encoder a sink of their
// own (their safe encoded file), tests and benchmarks hand it memory, and the decoder's symbols
// go to a stream the same way. A sink that holds the whole encoding's room from the start (a new
// file sized to its length) may also take bytes at offsets, so that the parallel encoder's
// threads store each range's codes where the counts put them, in whatever order they come.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

namespace huffman {

class byte_sink {
  public:
    // Takes `bytes` after everything taken before. False when they could not all be taken; the
    // sink then holds no promise about what it took, and the writer stops. The parallel
    // encoder calls it from several threads, but one at a time and in order, each call
    // finished before the next begins.
    [[nodiscard]] virtual bool take(std::span<const char> bytes) = 0;

    // Whether the sink takes bytes at offsets, with take_at instead of take.
    virtual bool takes_at_offsets() const { return false; }
    // Takes `bytes` at `offset` from the start of what the sink holds: called, one call at a
    // time and in any order, for pieces that together cover the encoding once. False when they
    // could not all be taken, as for take.
    [[nodiscard]] virtual bool take_at(std::uint64_t offset, std::span<const char> bytes) {
        static_cast<void>(offset);
        static_cast<void>(bytes);
        return false;
    }

  protected:
    ~byte_sink() = default;
};

// A sink onto a stdio stream, which keeps its own error flag: a write it took may still fail
// when the stream is flushed or closed, which its owner checks.
class stream_sink final : public byte_sink {
  public:
    explicit stream_sink(std::FILE* stream) : stream_(stream) {}
    bool take(std::span<const char> bytes) override {
        return std::fwrite(bytes.data(), 1, bytes.size(), stream_) == bytes.size();
    }

  private:
    std::FILE* stream_;
};

// A sink into memory, for the tests and the benchmarks; with `at_offsets`, one that takes bytes
// at offsets, as a new encoded file does.
class string_sink final : public byte_sink {
  public:
    explicit string_sink(bool at_offsets = false) : at_offsets_(at_offsets) {}
    bool take(std::span<const char> bytes) override {
        text_.append(bytes.data(), bytes.size());
        return true;
    }
    bool takes_at_offsets() const override { return at_offsets_; }
    bool take_at(std::uint64_t offset, std::span<const char> bytes) override {
        const auto at = static_cast<std::size_t>(offset);
        if (text_.size() < at + bytes.size()) {
            text_.resize(at + bytes.size());
        }
        text_.replace(at, bytes.size(), bytes.data(), bytes.size());
        return true;
    }
    const std::string& text() const { return text_; }

  private:
    bool at_offsets_;
    std::string text_;
};

}  // namespace huffman
