// SPDX-License-Identifier: MIT
// byte_sink.h -- where the encoder's bytes go: a sink that its caller hands it.
//
// The coding library never opens a file by name. The programs hand the encoder a sink of their
// own (their safe encoded file), tests and benchmarks hand it memory, and the decoder's symbols
// go to a stream the same way.
#pragma once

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

// A sink into memory, for the tests and the benchmarks.
class string_sink final : public byte_sink {
  public:
    bool take(std::span<const char> bytes) override {
        text_.append(bytes.data(), bytes.size());
        return true;
    }
    const std::string& text() const { return text_; }

  private:
    std::string text_;
};

}  // namespace huffman
