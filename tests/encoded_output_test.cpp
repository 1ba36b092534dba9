// SPDX-License-Identifier: MIT
// encoded_output_test.cpp -- the safe encoded file on a scratch folder: the input refused by
// name and by descriptor, an older file rewritten in place or replaced, a failed or signalled
// file removed, and the file read back through its own descriptor.
#include "encoded_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "block_stream.h"
#include "interrupt_cleanup.h"
#include "test_files.h"

namespace fs = std::filesystem;
using huffman::encoded_output;
using huffman::open_encoded_output;
using huffman::opened_output;
using huffman::output_status;
using huffman::unique_file;

namespace {

// Holds 41 bytes against the 4 of `fresh`, so a rewrite that forgot to cut the file would leave 37
// old bytes behind and fail the comparison of contents.
const std::string older = "0110100111010011101001110100111010011101\n";  // longer than fresh
const std::string fresh = "1011";

// Sorted because directory iteration has no fixed order. Hidden names are listed too, so comparing
// the whole list also catches a leftover such as `.out.txt.partial`.
std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Each test starts with `input.txt` already open for reading and hands that descriptor, not a
// path, to the code under test. The descriptor stays valid while a test renames or links the file,
// and forked children inherit it.
class encoded_output_test : public in_scratch_dir {
  protected:
    void SetUp() override {
        // The base set-up comes first because the lines below write into `dir()`.
        in_scratch_dir::SetUp();
        write_file(dir() / "input.txt", "AB BA\n");
        input_ = open((dir() / "input.txt").c_str(), O_RDONLY | O_CLOEXEC);
        // If this fails, the test body is skipped but `TearDown` still runs; closing -1 then only
        // fails with EBADF.
        ASSERT_GE(input_, 0);
    }
    void TearDown() override {
        close(input_);
        in_scratch_dir::TearDown();
    }
    int input() const { return input_; }
    std::string at(const char* name) const { return (dir() / name).string(); }

    // Opens `name`, writes `text` and finishes; the status of the open, or of the finish.
    output_status write_whole(const char* name, const std::string& text) const {
        opened_output opened = open_encoded_output(at(name).c_str(), input());
        if (opened.status != output_status::ok) {
            return opened.status;
        }
        // EXPECT rather than ASSERT: the ASSERT macros return without a value, which a function
        // returning a status cannot do.
        EXPECT_TRUE(opened.file.take(text));
        return opened.file.finish();
    }

  private:
    int input_ = -1;
};

TEST_F(encoded_output_test, refuses_the_input_by_its_name_and_through_any_link) {
    fs::create_symlink("input.txt", dir() / "symbolic");
    fs::create_hard_link(dir() / "input.txt", dir() / "hard");
    for (const char* name : {"input.txt", "symbolic", "hard"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(write_whole(name, fresh), output_status::same_as_input);
        // Checked after each name, since a refusal that came only after the file was cut or
        // written would already have destroyed the input.
        EXPECT_EQ(read_file(dir() / "input.txt"), "AB BA\n");
    }
    EXPECT_EQ(names_in(dir()), (std::vector<std::string>{"hard", "input.txt", "symbolic"}));
}

TEST_F(encoded_output_test, refuses_the_input_known_only_by_its_descriptor) {
    // The input's own name is gone: it is known by the open descriptor alone.
    fs::rename(dir() / "input.txt", dir() / "out.txt");
    EXPECT_EQ(write_whole("out.txt", fresh), output_status::same_as_input);
    EXPECT_EQ(read_file(dir() / "out.txt"), "AB BA\n");
    // And as standard output, in a child whose descriptor 1 is the input.
    const pid_t child = fork();
    if (child == 0) {
        // Opened without O_TRUNC, which would empty the input before the refusal could be tested.
        const int writer = open(at("out.txt").c_str(), O_WRONLY);
        if (writer < 0 || dup2(writer, STDOUT_FILENO) < 0) {
            _exit(2);
        }
        const opened_output opened = huffman::open_encoded_stdout(input());
        // Exit 0 means refused as the input, 1 any other status, 2 a failed set-up. `_exit` skips
        // destructors and the flushing of stdio buffers copied from the parent.
        _exit(opened.status == output_status::same_as_input ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(read_file(dir() / "out.txt"), "AB BA\n");
}

TEST_F(encoded_output_test, rewrites_an_older_longer_file_in_place_and_cuts_it) {
    write_file(dir() / "out.txt", older);
    struct stat before {};
    ASSERT_EQ(stat(at("out.txt").c_str(), &before), 0);
    opened_output opened = open_encoded_output(at("out.txt").c_str(), input());
    ASSERT_EQ(opened.status, output_status::ok);
    // Aside while it is written: under the name, only the older file or nothing.
    EXPECT_FALSE(fs::exists(dir() / "out.txt"));
    EXPECT_TRUE(fs::exists(dir() / ".out.txt.partial"));
    ASSERT_TRUE(opened.file.take(fresh));
    unique_file contents;
    ASSERT_EQ(opened.file.finish(&contents), output_status::ok);
    EXPECT_EQ(read_file(dir() / "out.txt"), fresh);
    struct stat after {};
    ASSERT_EQ(stat(at("out.txt").c_str(), &after), 0);
    // The same inode number before and after shows that the older file itself was moved aside,
    // rewritten and moved back, not replaced by a new one.
    EXPECT_EQ(after.st_ino, before.st_ino) << "not rewritten in place";
    EXPECT_EQ(names_in(dir()), (std::vector<std::string>{"input.txt", "out.txt"}));
    // What this run wrote, through its own descriptor, even once the name is gone.
    fs::remove(dir() / "out.txt");
    // Zero-filled and larger than the text: 4 bytes are read out of 16 asked for, so the count
    // shows that nothing of `older` follows, and the zeros left over end the string built below.
    char read_back[16] = {};
    ASSERT_TRUE(contents);
    EXPECT_EQ(std::fread(read_back, 1, sizeof read_back, contents.get()), fresh.size());
    EXPECT_EQ(std::string(read_back), fresh);
}

TEST_F(encoded_output_test, replaces_a_file_of_several_links_and_keeps_the_other_names) {
    write_file(dir() / "out.txt", older);
    fs::create_hard_link(dir() / "out.txt", dir() / "other.txt");
    fs::create_symlink("out.txt", dir() / "link.txt");
    // `out.txt` and `other.txt` share one inode, so writing in place would change both. The text
    // has to reach `out.txt` through the symbolic link as a new file, leaving `older` under the
    // other name and the link still a link.
    EXPECT_EQ(write_whole("link.txt", fresh), output_status::ok);
    EXPECT_TRUE(fs::is_symlink(dir() / "link.txt"));
    EXPECT_EQ(read_file(dir() / "out.txt"), fresh);
    EXPECT_EQ(read_file(dir() / "other.txt"), older);
    EXPECT_EQ(names_in(dir()),
              (std::vector<std::string>{"input.txt", "link.txt", "other.txt", "out.txt"}));
}

TEST_F(encoded_output_test, makes_a_new_file_only_once_whole) {
    fs::create_symlink("target.txt", dir() / "dangling.txt");
    const struct {
        const char* name;
        const char* lands;  // where the file is put
    } cases[] = {{"new.txt", "new.txt"}, {"dangling.txt", "target.txt"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        opened_output opened = open_encoded_output(at(c.name).c_str(), input());
        ASSERT_EQ(opened.status, output_status::ok);
        // Reserves far more than the 4 bytes written, so the file matches `fresh` only if `finish`
        // trims the unused room.
        ASSERT_TRUE(opened.file.reserve(4096));
        ASSERT_TRUE(opened.file.take(fresh));
        EXPECT_FALSE(fs::exists(dir() / c.lands));
        ASSERT_EQ(opened.file.finish(), output_status::ok);
        EXPECT_EQ(read_file(dir() / c.lands), fresh);  // the reserved room cut away
    }
    EXPECT_TRUE(fs::is_symlink(dir() / "dangling.txt"));
}

TEST_F(encoded_output_test, abandoned_leaves_nothing_under_the_name_nor_beside_it) {
    for (const bool with_older : {true, false}) {
        SCOPED_TRACE(with_older ? "an older file" : "no older file");
        if (with_older) {
            write_file(dir() / "out.txt", older);
        }
        {
            // The inner block ends the life of `opened` without `finish`, so its destruction has
            // to do the removal. The older file is lost as well, since opening had already moved
            // it aside; the second round therefore starts with no `out.txt`.
            opened_output opened = open_encoded_output(at("out.txt").c_str(), input());
            ASSERT_EQ(opened.status, output_status::ok);
            ASSERT_TRUE(opened.file.take(fresh));
        }  // not finished: as after a failed write
        EXPECT_EQ(names_in(dir()), std::vector<std::string>{"input.txt"});
    }
}

TEST_F(encoded_output_test, a_signal_while_it_is_written_removes_the_hidden_file) {
    write_file(dir() / "out.txt", older);
    const pid_t child = fork();
    if (child == 0) {
        // Installed in the child only, so the test program keeps its own signal handling, and
        // before the open, so that the handler is in place once the hidden file exists.
        huffman::install_interrupt_cleanup();
        opened_output opened = open_encoded_output(at("out.txt").c_str(), input());
        if (opened.status != output_status::ok || !opened.file.take(fresh)) {
            _exit(1);
        }
        raise(SIGTERM);
        _exit(2);  // never reached: the handler ends the process by the signal
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Must hold before WTERMSIG is read, which has a meaning only for a process ended by a signal.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    // `out.txt` is absent too: the older file was the one moved aside and being rewritten.
    EXPECT_EQ(names_in(dir()), std::vector<std::string>{"input.txt"});
}

TEST_F(encoded_output_test, a_device_is_a_stream_written_where_it_stands) {
    opened_output opened = open_encoded_output("/dev/null", input());
    ASSERT_EQ(opened.status, output_status::ok);
    EXPECT_TRUE(opened.file.is_stream());
    ASSERT_TRUE(opened.file.take(fresh));
    unique_file contents;
    EXPECT_EQ(opened.file.finish(&contents), output_status::ok);
    EXPECT_FALSE(contents);  // nothing to read back from a device
}

TEST_F(encoded_output_test, a_missing_folder_fails_with_its_reason) {
    opened_output opened = open_encoded_output(at("missing/out.txt").c_str(), input());
    EXPECT_EQ(opened.status, output_status::cannot_write);
    // The status alone does not say why, so `errno` must still hold the reason when the open
    // returns; any clean-up on that path must not overwrite it.
    EXPECT_EQ(errno, ENOENT);
}

}  // namespace
