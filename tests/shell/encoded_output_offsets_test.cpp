// SPDX-License-Identifier: MIT
// encoded_output_offsets_test.cpp -- a new encoded file written at offsets, as the encoding
// threads store each range where the counts put it: any order gives the whole file, a stream
// takes bytes in order only, and a write that fails is told and leaves the older file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>

#include "encoded_output.h"
#include "test_files.h"

namespace fs = std::filesystem;

namespace {

using encoded_output_offsets = in_scratch_dir;

int open_input(const fs::path& path) {
    write_file(path, "AB BA\n");
    return open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

TEST_F(encoded_output_offsets, pieces_in_any_order_make_the_whole_file) {
    const int input = open_input(dir() / "input.txt");
    ASSERT_GE(input, 0) << dir() / "input.txt"
                        << ": " << std::strerror(errno);
    write_file(dir() / "out.txt", "an older, longer encoded file\n");
    const std::string whole = "0001101100011011000110110001101101";
    huffman::opened_output opened =
        huffman::open_encoded_output((dir() / "out.txt").string(), input, whole.size());
    ASSERT_FALSE(opened.failure) << opened.failure->text();
    ASSERT_TRUE(opened.file.takes_at_offsets());
    // The last piece first, the first last, one piece of no bytes.
    for (const auto& [offset, size] :
         {std::pair{30, 4}, std::pair{10, 20}, std::pair{10, 0}, std::pair{0, 10}}) {
        ASSERT_TRUE(opened.file.take_at(static_cast<std::uint64_t>(offset),
                                        {whole.data() + offset, static_cast<std::size_t>(size)}))
            << offset;
    }
    EXPECT_EQ(read_file(dir() / "out.txt"), "an older, longer encoded file\n");
    EXPECT_FALSE(opened.file.finish());
    EXPECT_EQ(read_file(dir() / "out.txt"), whole);
    close(input);
}

TEST_F(encoded_output_offsets, a_stream_takes_bytes_in_order_only) {
    const int input = open_input(dir() / "input.txt");
    ASSERT_GE(input, 0) << dir() / "input.txt"
                        << ": " << std::strerror(errno);
    huffman::opened_output opened = huffman::open_encoded_output("/dev/null", input, 4);
    ASSERT_FALSE(opened.failure) << opened.failure->text();
    EXPECT_FALSE(opened.file.takes_at_offsets());
    opened.file.abandon();
    close(input);
}

// A write past a file-size limit, after the file was sized within it: the write fails with
// its reason, and the older file stays under the name.
TEST_F(encoded_output_offsets, a_write_that_fails_is_told_and_leaves_the_older_file) {
    const int input = open_input(dir() / "input.txt");
    ASSERT_GE(input, 0) << dir() / "input.txt"
                        << ": " << std::strerror(errno);
    write_file(dir() / "out.txt", "older\n");
    const pid_t child = fork();
    if (child == 0) {
        const rlimit limit{4096, 4096};
        std::signal(SIGXFSZ, SIG_IGN);
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            _exit(2);
        }
        huffman::opened_output opened =
            huffman::open_encoded_output((dir() / "out.txt").string(), input, 4000);
        const std::string piece(200, '1');
        if (opened.failure || !opened.file.take_at(0, piece)) {
            _exit(3);
        }
        const bool taken = opened.file.take_at(4000, piece);
        const int failure = opened.file.write_failure();
        opened.file.abandon();
        _exit(!taken && failure == EFBIG ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(read_file(dir() / "out.txt"), "older\n");
    close(input);
}

}  // namespace
