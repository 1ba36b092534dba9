// SPDX-License-Identifier: MIT
// encoded_output_test.cpp -- the encoded file on a scratch folder: a new file every time, put in
// place whole by one rename, the older file never written; the input refused by any name; the
// name held to what its one walk found; streams written where they stand.
#include "encoded_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "block_stream.h"
#include "interrupt_cleanup.h"
#include "test_files.h"

namespace fs = std::filesystem;
using huffman::open_encoded_output;
using huffman::opened_output;
using huffman::output_failure;
using huffman::unique_file;

namespace {

const std::string older = "0110100111010011101001110100111010011101\n";  // longer than fresh
const std::string fresh = "1011";

std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string text_of(const std::optional<output_failure>& failure) {
    return failure ? failure->text() : "(none)";
}

// Runs `body` in a child process and gives its exit status (-1 when it did not exit), for the
// cases that change the process itself: its user, its limits, its mounts. A step of the body's
// own set-up that fails ends it by setup_failed, with the status 126 and the reason.
int in_child(const std::function<int()>& body) {
    const pid_t child = fork();
    if (child == 0) {
        _exit(body());
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

constexpr uid_t nobody = 65534;

class encoded_output_test : public in_scratch_dir {
  protected:
    void SetUp() override {
        in_scratch_dir::SetUp();
        write_file(dir() / "input.txt", "AB BA\n");
        input_ = open((dir() / "input.txt").c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(input_, 0) << dir() / "input.txt"
                             << ": " << std::strerror(errno);
    }
    void TearDown() override {
        close(input_);
        in_scratch_dir::TearDown();
    }
    int input() const { return input_; }
    std::string at(const std::string& name) const { return (dir() / name).string(); }

    // Opens `name`, writes `text` and finishes: why that failed, or nothing.
    std::optional<output_failure> write_whole(const std::string& name,
                                              const std::string& text) const {
        opened_output opened = open_encoded_output(at(name), input(), text.size());
        if (opened.failure) {
            return opened.failure;
        }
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
        EXPECT_EQ(text_of(write_whole(name, fresh)), "is the input itself");
        EXPECT_EQ(read_file(dir() / "input.txt"), "AB BA\n");
    }
    EXPECT_EQ(names_in(dir()), (std::vector<std::string>{"hard", "input.txt", "symbolic"}));
}

TEST_F(encoded_output_test, refuses_the_input_known_only_by_its_descriptor) {
    // The input's own name is gone: it is known by the open descriptor alone.
    fs::rename(dir() / "input.txt", dir() / "out.txt");
    EXPECT_EQ(text_of(write_whole("out.txt", fresh)), "is the input itself");
    EXPECT_EQ(read_file(dir() / "out.txt"), "AB BA\n");
    // And as standard output, in a child whose descriptor 1 is the input.
    EXPECT_EQ(in_child([&] {
                  const int writer = open(at("out.txt").c_str(), O_WRONLY);
                  if (writer < 0 || dup2(writer, STDOUT_FILENO) < 0) {
                      setup_failed("open as standard output", at("out.txt").c_str());
                  }
                  const opened_output opened = huffman::open_encoded_stdout(input());
                  return text_of(opened.failure) == "is the input itself" ? 0 : 1;
              }),
              0);
    EXPECT_EQ(read_file(dir() / "out.txt"), "AB BA\n");
}

TEST_F(encoded_output_test, replaces_an_older_file_by_a_new_one_and_never_writes_it) {
    write_file(dir() / "out.txt", older);
    ASSERT_EQ(chmod(at("out.txt").c_str(), 04751), 0) << std::strerror(errno);
    // The older file as a reader holds it open while it is replaced.
    const unique_file reader(std::fopen(at("out.txt").c_str(), "r"));
    ASSERT_TRUE(reader) << at("out.txt") << ": " << std::strerror(errno);
    struct stat before {};
    ASSERT_EQ(stat(at("out.txt").c_str(), &before), 0);

    opened_output opened = open_encoded_output(at("out.txt"), input(), fresh.size());
    ASSERT_FALSE(opened.failure) << text_of(opened.failure);
    ASSERT_TRUE(opened.file.take(fresh));
    // Until it is finished, under the name stands the older file, byte for byte, and nothing
    // beside it: the new one has no name yet.
    EXPECT_EQ(read_file(dir() / "out.txt"), older);
    EXPECT_EQ(names_in(dir()), (std::vector<std::string>{"input.txt", "out.txt"}));
    unique_file contents;
    ASSERT_FALSE(opened.file.finish(&contents));

    EXPECT_EQ(read_file(dir() / "out.txt"), fresh);
    EXPECT_EQ(names_in(dir()), (std::vector<std::string>{"input.txt", "out.txt"}));
    struct stat after {};
    ASSERT_EQ(stat(at("out.txt").c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino) << "written in place";
    EXPECT_EQ(after.st_mode & 07777, 0751u) << "its permission bits, and no set-id bit";
    char held[64] = {};
    EXPECT_EQ(std::fread(held, 1, sizeof held, reader.get()), older.size());
    EXPECT_EQ(std::string(held), older) << "the older file was written";
    // What this run wrote, through its own descriptor, even once the name is gone.
    fs::remove(dir() / "out.txt");
    char read_back[16] = {};
    ASSERT_TRUE(contents);
    EXPECT_EQ(std::fread(read_back, 1, sizeof read_back, contents.get()), fresh.size());
    EXPECT_EQ(std::string(read_back), fresh);
}

TEST_F(encoded_output_test, replaces_the_target_of_a_link_and_keeps_the_other_names) {
    write_file(dir() / "out.txt", older);
    fs::create_hard_link(dir() / "out.txt", dir() / "other.txt");
    fs::create_directory(dir() / "sub");
    fs::create_symlink("../link.txt", dir() / "sub" / "chain.txt");
    fs::create_symlink("out.txt", dir() / "link.txt");
    EXPECT_FALSE(write_whole("sub/chain.txt", fresh));
    EXPECT_TRUE(fs::is_symlink(dir() / "link.txt"));
    EXPECT_TRUE(fs::is_symlink(dir() / "sub" / "chain.txt"));
    EXPECT_EQ(read_file(dir() / "out.txt"), fresh);
    EXPECT_EQ(read_file(dir() / "other.txt"), older);
    EXPECT_EQ(names_in(dir()),
              (std::vector<std::string>{"input.txt", "link.txt", "other.txt", "out.txt", "sub"}));
}

TEST_F(encoded_output_test, makes_a_new_file_that_has_a_name_only_once_whole) {
    fs::create_symlink("target.txt", dir() / "dangling.txt");
    const std::string long_name(250, 'n');
    const struct {
        std::string name;
        std::string lands;  // where the file is put
    } cases[] = {{"new.txt", "new.txt"}, {"dangling.txt", "target.txt"}, {long_name, long_name}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Sized for more than it takes: what is left over is cut away.
        opened_output opened = open_encoded_output(at(c.name), input(), 4096);
        ASSERT_FALSE(opened.failure) << text_of(opened.failure);
        ASSERT_TRUE(opened.file.take(fresh));
        EXPECT_FALSE(fs::exists(dir() / c.lands));
        ASSERT_FALSE(opened.file.finish());
        EXPECT_EQ(read_file(dir() / c.lands), fresh);
    }
    EXPECT_TRUE(fs::is_symlink(dir() / "dangling.txt"));
    // An older file of that long a name is replaced all the same: no longer name is needed.
    EXPECT_FALSE(write_whole(long_name, older));
    EXPECT_EQ(read_file(dir() / long_name), older);
}

TEST_F(encoded_output_test, a_name_that_changed_since_it_was_found_is_not_replaced) {
    const struct {
        const char* name;
        bool older_file;
        bool planted_link;  // the name becomes a symbolic link to a victim, not another file
    } cases[] = {
        {"an older file replaced by another", true, false},
        {"an older file replaced by a link", true, true},
        {"a file come where none stood", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(dir() / "victim.txt", "victim\n");
        if (c.older_file) {
            write_file(dir() / "out.txt", older);
        }
        opened_output opened = open_encoded_output(at("out.txt"), input(), fresh.size());
        ASSERT_FALSE(opened.failure) << text_of(opened.failure);
        ASSERT_TRUE(opened.file.take(fresh));
        if (c.planted_link) {
            fs::create_symlink("victim.txt", dir() / "planted");
        } else {
            write_file(dir() / "planted", "planted\n");
        }
        fs::rename(dir() / "planted", dir() / "out.txt");

        EXPECT_EQ(text_of(opened.file.finish()), "changed while it was being replaced");
        if (c.planted_link) {
            EXPECT_EQ(fs::read_symlink(dir() / "out.txt"), "victim.txt");
        } else {
            EXPECT_EQ(read_file(dir() / "out.txt"), "planted\n");
        }
        EXPECT_EQ(read_file(dir() / "victim.txt"), "victim\n");
        EXPECT_EQ(names_in(dir()),
                  (std::vector<std::string>{"input.txt", "out.txt", "victim.txt"}));
        fs::remove(dir() / "out.txt");
        fs::remove(dir() / "victim.txt");
    }
}

TEST_F(encoded_output_test, abandoned_leaves_the_older_file_or_nothing_and_nothing_beside) {
    for (const bool with_older : {true, false}) {
        SCOPED_TRACE(with_older ? "an older file" : "no older file");
        if (with_older) {
            write_file(dir() / "out.txt", older);
        }
        {
            opened_output opened = open_encoded_output(at("out.txt"), input(), fresh.size());
            ASSERT_FALSE(opened.failure) << text_of(opened.failure);
            ASSERT_TRUE(opened.file.take(fresh));
        }  // not finished: as after a failed write
        if (with_older) {
            EXPECT_EQ(read_file(dir() / "out.txt"), older);
            fs::remove(dir() / "out.txt");
        }
        EXPECT_EQ(names_in(dir()), std::vector<std::string>{"input.txt"});
    }
}

// A file system without the room: refused before a byte is written, the older file kept. A file
// size limit stands for it, which the sizing meets at once as a full disk would.
TEST_F(encoded_output_test, a_file_that_will_not_fit_is_refused_when_it_is_opened) {
    for (const bool with_older : {true, false}) {
        SCOPED_TRACE(with_older ? "an older file" : "no older file");
        if (with_older) {
            write_file(dir() / "out.txt", older);
        }
        EXPECT_EQ(in_child([&] {
                      const rlimit limit{4096, 4096};
                      std::signal(SIGXFSZ, SIG_IGN);
                      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
                          setup_failed("setrlimit", "RLIMIT_FSIZE");
                      }
                      const opened_output opened =
                          open_encoded_output(at("out.txt"), input(), 1 << 20);
                      return text_of(opened.failure) == std::strerror(EFBIG) ? 0 : 1;
                  }),
                  0);
        if (with_older) {
            EXPECT_EQ(read_file(dir() / "out.txt"), older);
            fs::remove(dir() / "out.txt");
        }
        EXPECT_EQ(names_in(dir()), std::vector<std::string>{"input.txt"});
    }
}

TEST_F(encoded_output_test, a_signal_while_it_is_written_leaves_the_older_file) {
    write_file(dir() / "out.txt", older);
    const pid_t child = fork();
    if (child == 0) {
        huffman::install_interrupt_cleanup();
        opened_output opened = open_encoded_output(at("out.txt"), input(), fresh.size());
        if (opened.failure || !opened.file.take(fresh)) {
            _exit(1);
        }
        raise(SIGTERM);
        _exit(2);  // never reached: the handler ends the process by the signal
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    EXPECT_EQ(read_file(dir() / "out.txt"), older);
    EXPECT_EQ(names_in(dir()), (std::vector<std::string>{"input.txt", "out.txt"}));
}

TEST_F(encoded_output_test, a_device_or_a_descriptor_is_a_stream_written_where_it_stands) {
    write_file(dir() / "log.txt", "earlier line\n");
    const int log = open(at("log.txt").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(log, 0) << at("log.txt") << ": " << std::strerror(errno);
    const std::string named_log = "/dev/fd/" + std::to_string(log);
    const std::string via_proc = "/proc/self/fd/" + std::to_string(log);
    for (const std::string& name : {std::string("/dev/null"), named_log, via_proc}) {
        SCOPED_TRACE(name);
        opened_output opened = open_encoded_output(name, input(), fresh.size());
        ASSERT_FALSE(opened.failure) << text_of(opened.failure);
        EXPECT_TRUE(opened.file.is_stream());
        ASSERT_TRUE(opened.file.take(fresh));
        unique_file contents;
        EXPECT_FALSE(opened.file.finish(&contents));
        EXPECT_FALSE(contents);  // nothing to read back from a stream
    }
    close(log);
    EXPECT_EQ(read_file(dir() / "log.txt"), "earlier line\n" + fresh + fresh);
    EXPECT_EQ(names_in(dir()), (std::vector<std::string>{"input.txt", "log.txt"}));
}

TEST_F(encoded_output_test, refuses_what_it_may_not_replace) {
    const struct {
        const char* name;
        const char* path;
        const char* reason;
    } cases[] = {
        {"a missing folder", "missing/out.txt", "No such file or directory"},
        {"a folder", "folder", "Is a directory"},
        {"a name that must be a folder", "out.txt/", "Is a directory"},
        {"a link that goes round", "round.txt", "Too many levels of symbolic links"},
    };
    fs::create_directory(dir() / "folder");
    fs::create_symlink("round.txt", dir() / "round.txt");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(text_of(write_whole(c.path, fresh)), c.reason);
    }
    EXPECT_EQ(names_in(dir()), (std::vector<std::string>{"folder", "input.txt", "round.txt"}));
}

// A file the runner may not write is refused although its folder would let a rename replace
// it: run as an unprivileged user where the test is root, else on a file of the user's own
// without its write bit.
TEST_F(encoded_output_test, refuses_a_file_the_runner_may_not_write) {
    write_file(dir() / "out.txt", older);
    ASSERT_EQ(chmod(at("out.txt").c_str(), 0444), 0) << std::strerror(errno);
    const bool as_root = geteuid() == 0;
    if (as_root) {
        ASSERT_EQ(chmod(dir().c_str(), 0777), 0) << std::strerror(errno);
    }
    EXPECT_EQ(in_child([&] {
                  if (as_root && (setgid(nobody) != 0 || setuid(nobody) != 0)) {
                      setup_failed("setuid", "to nobody");
                  }
                  const opened_output opened =
                      open_encoded_output(at("out.txt"), input(), fresh.size());
                  return text_of(opened.failure) == std::strerror(EACCES) ? 0 : 1;
              }),
              0);
    EXPECT_EQ(read_file(dir() / "out.txt"), older);
    EXPECT_EQ(names_in(dir()), (std::vector<std::string>{"input.txt", "out.txt"}));
}

// What another user put in a sticky folder that anybody may write, as in /tmp: a link of theirs
// is not followed, a file of theirs not replaced, whatever the system's protected_* settings.
// Needs a second user, so only where the test is root.
TEST_F(encoded_output_test, refuses_another_users_link_or_file_in_a_sticky_folder) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root, to make files of another user";
    }
    const fs::path shared = dir() / "shared";
    fs::create_directory(shared);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0) << std::strerror(errno);
    write_file(dir() / "victim.txt", "victim\n");
    write_file(shared / "theirs.txt", "theirs\n");
    fs::create_symlink(dir() / "victim.txt", shared / "link.txt");
    ASSERT_EQ(lchown((shared / "theirs.txt").c_str(), nobody, nobody), 0) << std::strerror(errno);
    ASSERT_EQ(lchown((shared / "link.txt").c_str(), nobody, nobody), 0) << std::strerror(errno);
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {
        {"link.txt", "is a symbolic link that another user owns in a sticky folder"},
        {"theirs.txt", "is another user's file in a sticky folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(text_of(write_whole("shared/" + std::string(c.name), fresh)), c.reason);
    }
    EXPECT_EQ(read_file(dir() / "victim.txt"), "victim\n");
    EXPECT_EQ(read_file(shared / "theirs.txt"), "theirs\n");
    EXPECT_EQ(names_in(shared), (std::vector<std::string>{"link.txt", "theirs.txt"}));
}

// A file with something mounted over it cannot be renamed over: refused, not half-done. Needs a
// mount namespace of the test's own, so only where the test may make one.
TEST_F(encoded_output_test, refuses_a_file_mounted_over) {
    write_file(dir() / "out.txt", older);
    write_file(dir() / "over.txt", "mounted\n");
    const int status = in_child([&] {
        if (unshare(CLONE_NEWNS) != 0 ||
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount(at("over.txt").c_str(), at("out.txt").c_str(), nullptr, MS_BIND, nullptr) != 0) {
            return 3;
        }
        const std::string reason = text_of(write_whole("out.txt", fresh));
        return reason == "is mounted over, so it cannot be replaced" &&
                       read_file(dir() / "out.txt") == "mounted\n"
                   ? 0
                   : 1;
    });
    if (status == 3) {
        GTEST_SKIP() << "no mount namespace of its own here";
    }
    EXPECT_EQ(status, 0);
    EXPECT_EQ(read_file(dir() / "out.txt"), older);
    EXPECT_EQ(names_in(dir()), (std::vector<std::string>{"input.txt", "out.txt", "over.txt"}));
}

}  // namespace
