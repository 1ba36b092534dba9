// SPDX-License-Identifier: MIT
// test_files.h -- a scratch working directory per test, and the sample text, for the tests
// that run the programs.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "file_io.h"

// Runs each test in a fresh empty folder, since the programs work on file names relative to
// the working directory.
class in_scratch_dir : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "huffman_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr)
            << "cannot make the scratch folder " << pattern << ": " << std::strerror(errno);
        dir_ = pattern;
    }
    void TearDown() override {
        if (!dir_.empty()) {
            std::filesystem::remove_all(dir_);
        }
    }
    const std::filesystem::path& dir() const { return dir_; }

  private:
    std::filesystem::path dir_;
};

// The sample text of examples/, the programs' default input, read once.
inline const std::filesystem::path sample_path = std::filesystem::path(SAMPLE_DIR) / "IronHeel.txt";

inline const std::string& sample_text() {
    static const std::string text = read_file(sample_path);
    return text;
}
