// byte_sink.h -- where the encoder's bytes go: a sink that its caller hands it.
//
// The coding library never opens a file by name. The programs hand the encoder a sink of their
// own (their safe encoded file), tests and benchmarks hand it memory, and the decoder's symbols
// go to a stream the same way.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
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

    // Says, before the first take, how many bytes the writer will hand over in all when every
    // take succeeds, so that a sink over a file may reserve their room at once (fallocate). A
    // hint only: a sink may ignore it, and the writer may still hand over fewer.
    virtual void expect_total(std::uint64_t bytes) { static_cast<void>(bytes); }

    // Whether take_at may be called: a sink over a regular file, which a writer may fill from
    // several threads at once, each piece at its final offset. The encoder does not: it calls
    // take in order, one thread at a time, which every sink accepts.
    virtual bool takes_at_offsets() const { return false; }

    // Takes `bytes` at `offset` from where the sink began, from any thread, in any order of
    // offsets. Called only when takes_at_offsets(); never mixed with take in one encoding.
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

// A sink into memory, taking bytes in order or at offsets (from several threads), for the
// tests and the benchmarks. Bytes between offsets not yet taken read as NUL.
class string_sink final : public byte_sink {
  public:
    bool take(std::span<const char> bytes) override {
        text_.append(bytes.data(), bytes.size());
        return true;
    }
    bool takes_at_offsets() const override { return true; }
    bool take_at(std::uint64_t offset, std::span<const char> bytes) override {
        const std::lock_guard held(lock_);
        const std::size_t at = static_cast<std::size_t>(offset);
        if (text_.size() < at + bytes.size()) {
            text_.resize(at + bytes.size());
        }
        std::memcpy(text_.data() + at, bytes.data(), bytes.size());
        return true;
    }
    const std::string& text() const { return text_; }

  private:
    std::string text_;
    std::mutex lock_;
};

}  // namespace huffman
