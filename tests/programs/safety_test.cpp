// SPDX-License-Identifier: MIT
// safety_test.cpp -- both programs against hostile set-ups: the encoded file as a link to the
// input, a FIFO, a descriptor, a file of another user or one the runner may not write; a full
// file system; every ending at a random moment; an input that changes; a reader and a second
// run on the same name; and another user exchanging what stands at the name.
//
// The rule every case checks: under the encoded file's name stands the older file, byte for
// byte, until the whole new file replaces it; with no older file, nothing or the whole new file;
// and no file but the one named is ever written, replaced, chmod-ed or chown-ed. Each case also
// checks how the run ended (exit status or signal) and what it printed. What an ordinary run
// prints and writes is taken from the same program run in an ordinary folder, so that every case
// states only what it changes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>

#include "block_stream.h"
#include "fifos.h"
#include "program_runner.h"
#include "test_files.h"

namespace fs = std::filesystem;
using huffman::io_block_size;
using huffman::unique_file;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool under_address_sanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool under_address_sanitizer = true;
#else
constexpr bool under_address_sanitizer = false;
#endif
#else
constexpr bool under_address_sanitizer = false;
#endif

constexpr uid_t nobody = 65534;
const fs::path programs[] = {TREECODER_PATH, TABLECODER_PATH};
const std::string input_name = "IronHeel.txt";
const std::string encoded_name = "IronHeel.encoded.txt";
const std::string failed_line = "Failed to IronHeel.encoded.txt\n";
const std::string menu_prompt_end = "ciphered text): ";
const std::string small_text = "Hi. Bye!\n";
const std::string older_encoded = "stale encoded text\n";

// The sample text repeated until it fills `blocks` reading blocks and a half.
std::string text_of_blocks(std::size_t blocks) {
    std::string text;
    while (text.size() < blocks * io_block_size + io_block_size / 2) {
        text += sample_text();
    }
    return text;
}

// A plausible encoded file: '0' and '1' characters, as many as `size`, from a fixed seed.
std::string plausible_encoding(std::size_t size) {
    std::mt19937 random(20261222);
    std::string bits(size, '0');
    for (char& bit : bits) {
        bit = static_cast<char>('0' + (random() & 1));
    }
    return bits;
}

run_setup answering(const std::string& answers) {
    run_setup setup;
    setup.answers = answers;
    return setup;
}

struct ordinary_run {
    std::string output;
    std::string encoded;
};

// The run in a folder that holds the input and an older encoded file, as users keep it.
ordinary_run run_ordinarily(const fs::path& program, const fs::path& folder,
                            const std::string& text, const std::string& answers) {
    fs::create_directories(folder);
    write_file(folder / input_name, text);
    write_file(folder / encoded_name, older_encoded);
    const program_run run = run_program(program, folder, answering(answers));
    EXPECT_EQ(run.status, 0) << program;
    return {run.output, read_file(folder / encoded_name)};
}

// What the run prints when the encoded file cannot be written at all: a folder at its name.
std::string output_when_unwritable(const fs::path& program, const fs::path& folder,
                                   const std::string& text, const std::string& answers) {
    fs::create_directories(folder / encoded_name);
    write_file(folder / input_name, text);
    const program_run run = run_program(program, folder, answering(answers));
    EXPECT_EQ(run.status, 1) << program;
    EXPECT_TRUE(run.output.ends_with(failed_line)) << program;
    return run.output;
}

// Polls `process` until its standard output holds `text`. False when it ends first.
bool wait_for_output(const program_process& process, const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (process.output_so_far().find(text) == std::string::npos) {
        if (!process.running() || std::chrono::steady_clock::now() > deadline) {
            return process.output_so_far().find(text) != std::string::npos;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A tmpfs of `bytes` on `dir`, in a mount namespace of the test's own so that nothing outside
// sees it, where the system lets the test mount one; unmounted when the object goes.
class small_file_system {
  public:
    small_file_system(const fs::path& dir, std::size_t bytes) : dir_(dir) {
        const bool own_namespace = unshare(CLONE_NEWNS) == 0 &&
                                   mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        const std::string options = "size=" + std::to_string(bytes);
        mounted_ = own_namespace && mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~small_file_system() {
        if (mounted_) {
            umount2(dir_.c_str(), MNT_DETACH);
        }
    }
    small_file_system(const small_file_system&) = delete;
    small_file_system& operator=(const small_file_system&) = delete;

    bool mounted() const { return mounted_; }

  private:
    fs::path dir_;
    bool mounted_ = false;
};

using safety = in_scratch_dir;

// What stands in `folder` beside the input and the encoded file: what a run left behind.
std::vector<std::string> leftovers(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name != input_name && name != encoded_name) {
            names.push_back(name);
        }
    }
    return names;
}

// What stands under the encoded file's name after a run.
enum class under_name { older, nothing, fresh };

std::optional<under_name> found_under_name(const fs::path& file, const std::string& older,
                                           const std::string& fresh) {
    if (!fs::exists(fs::symlink_status(file))) {
        return under_name::nothing;
    }
    const std::string held = read_file(file);
    if (held == older) {
        return under_name::older;
    }
    if (held == fresh) {
        return under_name::fresh;
    }
    return std::nullopt;  // anything else is a fault: a part, or a mixture
}

// A text whose encoding takes a few milliseconds on any thread count, made once: 4 MiB of the
// sample text.
const std::string& large_text() {
    static const std::string text = [] {
        std::string made;
        while (made.size() < (std::size_t{4} << 20)) {
            made += sample_text();
        }
        return made;
    }();
    return text;
}

// The encoding of `text` by `program`, as an ordinary run writes it.
std::string encoding_of(const fs::path& program, const fs::path& folder, const std::string& text) {
    std::string encoded = run_ordinarily(program, folder, text, "1\n").encoded;
    fs::remove_all(folder);
    return encoded;
}

// A process of the test's own that goes on doing `step` until the object goes, as the user it
// is started as (another user, where the test is root). `ready` runs once in it first.
class meddler {
  public:
    meddler(std::optional<uid_t> user, const std::function<bool()>& ready,
            const std::function<void()>& step) {
        int started[2];
        if (pipe(started) != 0) {
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            close(started[0]);
            if (user && (setgid(*user) != 0 || setuid(*user) != 0)) {
                _exit(2);
            }
            if (!ready()) {
                _exit(3);
            }
            [[maybe_unused]] const ssize_t told = write(started[1], "!", 1);
            close(started[1]);
            for (;;) {
                step();
            }
        }
        close(started[1]);
        char byte = 0;
        ready_ = read(started[0], &byte, 1) == 1;
        close(started[0]);
    }
    ~meddler() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    meddler(const meddler&) = delete;
    meddler& operator=(const meddler&) = delete;

    bool ready() const { return ready_; }

  private:
    pid_t pid_ = -1;
    bool ready_ = false;
};

TEST_F(safety, an_encoded_file_linked_to_the_input_is_refused_and_the_input_kept) {
    enum class link { symbolic, hard };
    const std::string several_blocks = text_of_blocks(3);
    const struct {
        const char* name;
        link kind;
        const std::string& text;
        const char* answers;
    } cases[] = {
        {"symbolic link, small input, answer 1", link::symbolic, small_text, "1\n"},
        {"symbolic link, small input, answer 2", link::symbolic, small_text, "2\ny\n"},
        {"symbolic link, several blocks, answer 1", link::symbolic, several_blocks, "1\n"},
        {"symbolic link, several blocks, answer 2", link::symbolic, several_blocks, "2\ny\n"},
        {"hard link, small input, answer 1", link::hard, small_text, "1\n"},
        {"hard link, small input, answer 2", link::hard, small_text, "2\ny\n"},
        {"hard link, several blocks, answer 1", link::hard, several_blocks, "1\n"},
        {"hard link, several blocks, answer 2", link::hard, several_blocks, "2\ny\n"},
    };
    for (const auto& c : cases) {
        for (const fs::path& program : programs) {
            SCOPED_TRACE(std::string(c.name) + ", " + program.filename().string());
            const std::string expected =
                output_when_unwritable(program, dir() / "unwritable", c.text, c.answers);
            const fs::path folder = dir() / "linked";
            fs::create_directory(folder);
            write_file(folder / input_name, c.text);
            if (c.kind == link::symbolic) {
                fs::create_symlink(input_name, folder / encoded_name);
            } else {
                fs::create_hard_link(folder / input_name, folder / encoded_name);
            }

            const program_run run = run_program(program, folder, answering(c.answers));
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.output, expected);  // ends with "Failed to IronHeel.encoded.txt\n"
            EXPECT_EQ(run.errors, program.filename().string() + ": " + encoded_name +
                                      ": is the input itself\n");
            EXPECT_TRUE(read_file(folder / input_name) == c.text) << "the input changed";
            if (c.kind == link::symbolic) {
                EXPECT_EQ(fs::read_symlink(folder / encoded_name), fs::path(input_name));
            } else {
                EXPECT_TRUE(fs::equivalent(folder / encoded_name, folder / input_name));
                EXPECT_EQ(fs::hard_link_count(folder / input_name), 2u);
            }
            fs::remove_all(dir() / "unwritable");
            fs::remove_all(folder);
        }
    }
}

TEST_F(safety, an_encoded_file_that_is_a_fifo_is_written_whole_to_its_reader) {
    const std::string several_blocks = text_of_blocks(3);  // its codes far exceed a pipe's buffer
    const struct {
        const char* name;
        const std::string& text;
        bool reader_comes_late;  // after the menu, so that the program's open must wait for it
    } cases[] = {
        {"small input", small_text, false},
        {"small input, the reader late", small_text, true},
        {"several blocks", several_blocks, false},
        {"several blocks, the reader late", several_blocks, true},
    };
    for (const auto& c : cases) {
        for (const fs::path& program : programs) {
            SCOPED_TRACE(std::string(c.name) + ", " + program.filename().string());
            const ordinary_run ordinary =
                run_ordinarily(program, dir() / "ordinary", c.text, "1\n");
            const fs::path folder = dir() / "fifo";
            fs::create_directory(folder);
            write_file(folder / input_name, c.text);
            ASSERT_EQ(mkfifo((folder / encoded_name).c_str(), 0644), 0) << std::strerror(errno);

            program_run run;
            std::string received;
            {
                std::optional<fifo_reader> reader;
                if (!c.reader_comes_late) {
                    reader.emplace(folder / encoded_name);
                }
                program_process process(program, folder, answering("1\n"));
                if (c.reader_comes_late) {
                    EXPECT_TRUE(wait_for_output(process, menu_prompt_end));
                    reader.emplace(folder / encoded_name);
                }
                run = process.wait();
                received = reader->received();
            }
            EXPECT_EQ(run.status, 0);
            EXPECT_EQ(run.output, ordinary.output);
            EXPECT_EQ(run.errors, "");
            EXPECT_TRUE(received == ordinary.encoded) << "the reader got another text";
            EXPECT_TRUE(fs::is_fifo(folder / encoded_name));
            EXPECT_TRUE(read_file(folder / input_name) == c.text) << "the input changed";
            fs::remove_all(dir() / "ordinary");
            fs::remove_all(folder);
        }
    }
}

// A full disk: the new file is sized before any text is written, so the run fails at once with
// the reason, and under the name stands the older file byte for byte, or nothing. A small
// tmpfs in a mount namespace of the test's own where the test may mount one, else a file size
// limit, which the sizing meets as it meets a full disk.
TEST_F(safety, a_full_file_system_keeps_the_older_file) {
    constexpr std::size_t room = std::size_t{1} << 20;  // 1 MiB: the input leaves a little free
    const std::string several_blocks = text_of_blocks(3);
    ASSERT_LT(several_blocks.size() + 16384, room);
    const struct {
        const char* name;
        bool older_file;  // an encoded file of an earlier run stands at the name
        const char* answers;
        const char* threads;
    } cases[] = {
        {"no older file, answer 1", false, "1\n", "1"},
        {"an older file, answer 1", true, "1\n", "1"},
        {"an older file, answer 2", true, "2\ny\n", "1"},
        {"an older file, answer 1, four threads", true, "1\n", "4"},
    };
    for (const auto& c : cases) {
        for (const fs::path& program : programs) {
            SCOPED_TRACE(std::string(c.name) + ", " + program.filename().string());
            const std::string expected =
                output_when_unwritable(program, dir() / "unwritable", several_blocks, c.answers);
            const fs::path folder = dir() / "full";
            fs::create_directory(folder);
            run_setup setup = answering(c.answers);
            setup.arguments = {"-j", c.threads};
            {
                const small_file_system file_system(folder, room);
                if (!file_system.mounted()) {
                    setup.file_size_limit = room;  // the sizing past it fails as on a full disk
                }
                write_file(folder / input_name, several_blocks);
                if (c.older_file) {
                    write_file(folder / encoded_name, older_encoded);
                }

                const program_run run = run_program(program, folder, setup);
                EXPECT_EQ(run.status, 1);
                EXPECT_EQ(run.output, expected);  // ends with "Failed to IronHeel.encoded.txt\n"
                EXPECT_EQ(run.errors, program.filename().string() + ": " + encoded_name + ": " +
                                          (file_system.mounted() ? "No space left on device"
                                                                 : "File too large") +
                                          "\n");
                if (c.older_file) {
                    EXPECT_EQ(read_file(folder / encoded_name), older_encoded);
                } else {
                    EXPECT_FALSE(fs::exists(fs::symlink_status(folder / encoded_name)));
                }
                EXPECT_TRUE(leftovers(folder).empty());
                EXPECT_TRUE(read_file(folder / input_name) == several_blocks)
                    << "the input changed";
            }
            fs::remove_all(dir() / "unwritable");
            fs::remove_all(folder);
        }
    }
}

TEST_F(safety, a_failed_standard_output_fails_the_run_before_any_file_is_written) {
    const struct {
        const char* name;
        output_kind output;
        bool ignore_sigpipe;
        const char* reason;  // of the one line on standard error; nullptr: ended by SIGPIPE
    } cases[] = {
        {"to /dev/full", output_kind::to_path, false, "No space left on device"},
        {"closed", output_kind::closed, false, "Bad file descriptor"},
        {"a pipe nobody reads, SIGPIPE ignored", output_kind::broken_pipe, true, "Broken pipe"},
        {"a pipe nobody reads", output_kind::broken_pipe, false, nullptr},
    };
    for (const auto& c : cases) {
        for (const fs::path& program : programs) {
            SCOPED_TRACE(std::string(c.name) + ", " + program.filename().string());
            const fs::path folder = dir() / "output";
            fs::create_directory(folder);
            write_file(folder / input_name, small_text);
            write_file(folder / encoded_name, older_encoded);
            run_setup setup = answering("1\n");
            setup.output = c.output;
            setup.output_path = "/dev/full";
            setup.ignore_sigpipe = c.ignore_sigpipe;

            const program_run run = run_program(program, folder, setup);
            if (c.reason != nullptr) {
                EXPECT_EQ(run.status, 1);
                EXPECT_EQ(run.errors, program.filename().string() +
                                          ": write error on standard output: " + c.reason + "\n");
            } else {
                EXPECT_EQ(run.signal, SIGPIPE);
                EXPECT_EQ(run.errors, "");
            }
            EXPECT_EQ(read_file(folder / encoded_name), older_encoded);
            EXPECT_EQ(read_file(folder / input_name), small_text);
            EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
            fs::remove_all(folder);
        }
    }
}

// Every ending of a run while it writes its encoded file, at random moments, on both programs,
// one thread and four, from a file and from standard input, with and without an older, longer
// encoded file. Afterwards the name holds the older file exactly or the new file exactly (nothing
// only where no older file stood), and no named file is left in the folder or in TMPDIR but,
// after SIGKILL in the instant of the replacement, the run's one hidden name.
TEST_F(safety, a_signal_at_any_moment_leaves_the_older_file_or_the_new_file) {
    const std::string& text = large_text();
    const std::string older = plausible_encoding(5 * text.size() / 2);
    std::string fresh[2];
    // The moments are drawn over the length of an ordinary run, whatever the build's speed: the
    // shortest of a few, so that a moment of load on the machine while one is timed cannot
    // spread the moments past the end of every later run.
    auto longest = std::chrono::microseconds(0);
    for (std::size_t k = 0; k < 2; ++k) {
        fresh[k] = run_ordinarily(programs[k], dir() / "ordinary", text, "1\n").encoded;
        auto shortest = std::chrono::microseconds::max();
        for (int timing = 0; timing < 3; ++timing) {
            const auto start = std::chrono::steady_clock::now();
            EXPECT_EQ(run_program(programs[k], dir() / "ordinary", answering("1\n")).status, 0);
            shortest = std::min(shortest, std::chrono::duration_cast<std::chrono::microseconds>(
                                              std::chrono::steady_clock::now() - start));
        }
        longest = std::max(longest, shortest);
        fs::remove_all(dir() / "ordinary");
    }
    const int signals[] = {SIGINT,  SIGTERM, SIGHUP, SIGQUIT, SIGPIPE,      SIGALRM,
                           SIGUSR1, SIGXCPU, SIGIO,  SIGSYS,  SIGRTMIN + 3, SIGKILL};
    constexpr int trials = 16;
    std::mt19937 random(20261224);
    std::uniform_int_distribution<std::int64_t> microseconds(0, longest.count());
    const fs::path folder = dir() / "signalled";
    const fs::path spool_folder = dir() / "spool";
    fs::create_directory(folder);
    fs::create_directory(spool_folder);
    write_file(folder / input_name, text);
    for (const int signal_number : signals) {
        int signalled = 0;
        for (int trial = 0; trial < trials; ++trial) {
            const std::size_t program = static_cast<std::size_t>(trial % 2);
            const char* const threads = (trial / 2) % 2 == 0 ? "1" : "4";
            const bool with_older = (trial / 4) % 2 == 0;
            const bool from_stdin = (trial / 8) % 2 == 1;
            SCOPED_TRACE(std::string(strsignal(signal_number)) + ", " +
                         programs[program].filename().string() + ", -j " + threads +
                         (with_older ? ", an older file" : ", no older file") +
                         (from_stdin ? ", standard input" : ""));
            fs::remove(folder / encoded_name);
            if (with_older) {
                write_file(folder / encoded_name, older);
            }
            run_setup setup;
            setup.arguments = {"-qa1", "-j",         threads,
                               "-o",   encoded_name, from_stdin ? "-" : input_name};
            setup.answers = "";
            if (from_stdin) {
                setup.answers.reset();
                setup.input_path = folder / input_name;
            }
            setup.environment = {{"TMPDIR", spool_folder.string()}};
            setup.signal =
                signal_plan{signal_number, std::chrono::microseconds(microseconds(random)), ""};
            const program_run run = run_program(programs[program], folder, setup);

            const std::optional<under_name> found =
                found_under_name(folder / encoded_name, with_older ? older : "", fresh[program]);
            ASSERT_TRUE(found.has_value()) << "a part of an encoding under the name";
            EXPECT_NE(*found, with_older ? under_name::nothing : under_name::older);
            if (run.signal == 0) {  // it ended before the signal came
                EXPECT_EQ(run.status, 0);
                EXPECT_EQ(*found, under_name::fresh);
            } else {
                EXPECT_EQ(run.signal, signal_number);
                EXPECT_EQ(run.errors, "");
                signalled += 1;
            }
            const std::vector<std::string> left = leftovers(folder);
            if (signal_number == SIGKILL) {
                EXPECT_LE(left.size(), 1u);
                for (const std::string& name : left) {
                    EXPECT_TRUE(name.starts_with(".huffman-")) << name;
                    fs::remove(folder / name);
                }
            } else {
                EXPECT_TRUE(left.empty()) << left.front();
            }
            EXPECT_TRUE(fs::is_empty(spool_folder));
        }
        EXPECT_TRUE(read_file(folder / input_name) == text) << "the input changed";
        // The moments are spread so that signals come while the run works.
        EXPECT_GT(signalled, 0) << strsignal(signal_number);
    }
}

// The other endings, each a case: what the run is given, and what it must leave.
TEST_F(safety, every_other_ending_leaves_the_older_file_or_the_new_file) {
    const std::string text = text_of_blocks(8);
    const std::string longer_text = text + text_of_blocks(1);
    const std::string older = plausible_encoding(5 * text.size());
    enum class change { none, size_limit, appended_between_passes, rewritten_between_passes };
    const struct {
        const char* name;
        change how;
        const char* reason;    // of the stderr line, after "PROG: NAME: "; nullptr: none
        const char* who;       // the NAME of that line
        under_name after_old;  // what the name holds when an older file stood there
        under_name after_new;  // and when none did
    } cases[] = {
        {"an ordinary run", change::none, nullptr, "", under_name::fresh, under_name::fresh},
        {"a file size limit, SIGXFSZ not ignored", change::size_limit, "File too large",
         "IronHeel.encoded.txt", under_name::older, under_name::nothing},
        {"the input grown between the passes", change::appended_between_passes,
         "changed while it was being coded", "IronHeel.txt", under_name::older,
         under_name::nothing},
        {"the input rewritten, same size, between the passes", change::rewritten_between_passes,
         "changed while it was being coded", "IronHeel.txt", under_name::older,
         under_name::nothing},
    };
    std::string fresh_of[2];
    for (std::size_t k = 0; k < 2; ++k) {
        fresh_of[k] = encoding_of(programs[k], dir() / "ordinary", text);
    }
    for (const auto& c : cases) {
        for (std::size_t k = 0; k < 2; ++k) {
            const fs::path& program = programs[k];
            const std::string& fresh = fresh_of[k];
            for (const char* threads : {"1", "4"}) {
                for (const bool with_older : {true, false}) {
                    SCOPED_TRACE(std::string(c.name) + ", " + program.filename().string() +
                                 ", -j " + threads + (with_older ? ", older" : ", none"));
                    const fs::path folder = dir() / "ending";
                    fs::create_directory(folder);
                    write_file(folder / input_name, text);
                    if (with_older) {
                        write_file(folder / encoded_name, older);
                    }
                    run_setup setup;
                    setup.arguments = {"-j", threads};
                    setup.answers = "1\n";
                    const bool between = c.how == change::appended_between_passes ||
                                         c.how == change::rewritten_between_passes;
                    program_run run;
                    if (between) {
                        // The answer comes from a pipe that the test holds: the input is
                        // changed once the menu has been asked, then the menu answered.
                        setup.hold_input = true;
                        program_process process(program, folder, setup);
                        EXPECT_TRUE(wait_for_output(process, menu_prompt_end));
                        if (c.how == change::appended_between_passes) {
                            write_file(folder / input_name, longer_text);
                        } else {
                            std::string same_size = text;
                            std::swap(same_size[0], same_size[same_size.size() / 2 + 1]);
                            same_size[1] = 'Q';
                            write_in_place(folder / input_name, same_size);
                        }
                        EXPECT_TRUE(process.write_input("1\n"));
                        process.end_input();
                        run = process.wait();
                    } else if (c.how == change::size_limit) {
                        // As a shell's ulimit sets it, which leaves SIGXFSZ to end the run
                        // unless the program ignores it itself.
                        setup.answers = "";
                        setup.file_size_limit.reset();
                        setup.limits = {{RLIMIT_FSIZE, (text.size() / 1024 + 4) * 1024}};
                        setup.arguments = {"-a", "1", "-j", threads};
                        run = run_program(program, folder, setup);
                    } else {
                        run = run_program(program, folder, setup);
                    }
                    const under_name expected = with_older ? c.after_old : c.after_new;
                    const std::optional<under_name> found =
                        found_under_name(folder / encoded_name, with_older ? older : "", fresh);
                    ASSERT_TRUE(found.has_value()) << "a part of an encoding under the name";
                    EXPECT_EQ(*found, expected);
                    if (c.reason == nullptr) {
                        EXPECT_EQ(run.status, 0);
                        EXPECT_EQ(run.errors, "");
                    } else {
                        EXPECT_EQ(run.status, 1);
                        EXPECT_TRUE(run.output.ends_with("Failed to " + std::string(c.who) + "\n"))
                            << run.output;
                        EXPECT_EQ(run.errors, program.filename().string() + ": " + c.who + ": " +
                                                  c.reason + "\n");
                    }
                    EXPECT_TRUE(leftovers(folder).empty());
                    fs::remove_all(folder);
                }
            }
        }
    }
}

// The encoding pass itself failing, not only the checks before it: the input changed while the
// pass reads it (held in the middle of the pass by an encoded file that is a FIFO read slowly;
// two letters of one range swapped, so that only the check of the file after the pass can see
// it), and a write of the pass that fails. Each ends with status 1 and its reason.
TEST_F(safety, the_encoding_pass_failing_ends_the_run_with_its_reason) {
    const std::string text = text_of_blocks(8);  // past 2 MiB: four threads take their ranges
    for (const fs::path& program : programs) {
        for (const char* threads : {"1", "4"}) {
            SCOPED_TRACE(program.filename().string() + ", -j " + threads);
            const fs::path folder = dir() / "changed";
            fs::create_directory(folder);
            write_file(folder / input_name, text);
            ASSERT_EQ(mkfifo((folder / encoded_name).c_str(), 0644), 0) << std::strerror(errno);
            run_setup setup;
            setup.arguments = {"-qa1", "-j", threads};
            setup.answers = "";
            program_process process(program, folder, setup);
            const int fifo = open((folder / encoded_name).c_str(), O_RDONLY | O_CLOEXEC);
            ASSERT_GE(fifo, 0) << folder / encoded_name << ": " << std::strerror(errno);
            char buffer[65536];
            ASSERT_EQ(read(fifo, buffer, sizeof buffer) > 0, true);  // the pass has begun
            std::string swapped = text;
            std::size_t at = text.size() - 200;
            while (swapped[at] == swapped[at + 1]) {
                ++at;
            }
            std::swap(swapped[at], swapped[at + 1]);
            write_in_place(folder / input_name, swapped);
            while (read(fifo, buffer, sizeof buffer) > 0) {
            }
            close(fifo);
            const program_run run = process.wait();
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.errors, program.filename().string() + ": " + input_name +
                                      ": changed while it was being coded\n");
            fs::remove_all(folder);
        }
        // A write that fails: the encoded file is a device that takes nothing.
        const fs::path folder = dir() / "full";
        fs::create_directory(folder);
        write_file(folder / input_name, text);
        run_setup setup;
        setup.arguments = {"-qa1", "-o", "/dev/full"};
        setup.answers = "";
        const program_run run = run_program(program, folder, setup);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.errors,
                  program.filename().string() + ": /dev/full: No space left on device\n");
        fs::remove_all(folder);
    }
}

// Two runs on one encoded file, one long and one short, started at nearly the same moment:
// the name ends with one of the two encodings, never a mixture of them. A run that finds the
// name no longer the file it found at its start does not replace it, and says so.
TEST_F(safety, two_runs_on_one_encoded_file_leave_one_whole_encoding) {
    const std::string& long_text = large_text();
    const std::string short_text = text_of_blocks(1);
    const fs::path& program = programs[0];
    const std::string long_encoded = encoding_of(program, dir() / "long", long_text);
    const std::string short_encoded = encoding_of(program, dir() / "short", short_text);
    const fs::path folder = dir() / "shared";
    fs::create_directory(folder);
    write_file(folder / "long.txt", long_text);
    write_file(folder / "short.txt", short_text);
    std::mt19937 random(20261225);
    std::uniform_int_distribution<int> microseconds(0, 8'000);
    const std::string changed =
        "treecoder: " + encoded_name + ": changed while it was being replaced\n";
    for (int trial = 0; trial < 12; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        run_setup setup;
        setup.answers = "";
        setup.arguments = {"-qa1", "-j",         trial % 2 == 0 ? "1" : "4",
                           "-o",   encoded_name, "long.txt"};
        program_process first(program, folder, setup);
        std::this_thread::sleep_for(std::chrono::microseconds(microseconds(random)));
        setup.arguments.back() = "short.txt";
        program_process second(program, folder, setup);
        int done = 0;
        for (program_process* process : {&first, &second}) {
            const program_run run = process->wait();
            if (run.status == 0) {
                EXPECT_EQ(run.errors, "");
                done += 1;
            } else {
                EXPECT_EQ(run.status, 1);
                EXPECT_EQ(run.errors, changed);
            }
        }
        EXPECT_GE(done, 1);
        const std::string held = read_file(folder / encoded_name);
        EXPECT_TRUE(held == long_encoded || held == short_encoded)
            << "a mixture of " << held.size() << " bytes";
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name == "long.txt" || name == "short.txt" || name == encoded_name) << name;
        }
    }
}

// A reader that copies the encoded file by its name again and again while runs replace it sees
// one whole file each time: the older one or a new one, never a part or a mixture.
TEST_F(safety, a_reader_of_the_name_sees_only_whole_files) {
    const std::string texts[] = {text_of_blocks(8), text_of_blocks(2)};
    const fs::path folder = dir() / "read";
    fs::create_directory(folder);
    std::string whole[3];
    for (std::size_t k = 0; k < 2; ++k) {
        whole[k] = encoding_of(programs[k], dir() / "ordinary", texts[k]);
        write_file(folder / ("text" + std::to_string(k) + ".txt"), texts[k]);
    }
    whole[2] = plausible_encoding(whole[0].size() + 4096);
    write_file(folder / encoded_name, whole[2]);
    std::atomic<bool> done{false};
    std::atomic<int> reads{0};
    std::atomic<int> parts{0};
    std::thread reader([&] {
        std::string held;
        char block[1 << 16];
        while (!done) {
            held.clear();
            const unique_file file(std::fopen((folder / encoded_name).c_str(), "r"));
            for (std::size_t got;
                 file && (got = std::fread(block, 1, sizeof block, file.get())) > 0;) {
                held.append(block, got);
            }
            parts += held != whole[0] && held != whole[1] && held != whole[2];
            reads += 1;
        }
    });
    for (int run_number = 0; run_number < 8; ++run_number) {
        const std::size_t k = static_cast<std::size_t>(run_number % 2);
        run_setup setup;
        setup.answers = "";
        setup.arguments = {"-qa1", "-j",         run_number % 4 < 2 ? "1" : "4",
                           "-o",   encoded_name, "text" + std::to_string(k) + ".txt"};
        EXPECT_EQ(run_program(programs[k], folder, setup).status, 0);
    }
    done = true;
    reader.join();
    EXPECT_EQ(parts, 0) << "of " << reads << " reads";
    EXPECT_GT(reads, 8);
}

// Another user who may write in the output's folder (a sticky /tmp, say) exchanges, again and
// again, a symbolic link to a victim file and a file of their own under the output's name while
// runs write it. Nothing they do makes a run write, replace, chmod or chown the victim. Where
// the test is root the meddler is an unprivileged user and the folder a sticky one that anybody
// may write, and every run refuses what it finds; elsewhere the meddler is the same user in a
// folder of theirs, so that following the link is the user's own choice, and a run that follows
// it replaces the victim with a file of the victim's own mode, never the meddler's file's.
TEST_F(safety, another_user_cannot_steer_a_run_to_a_victim_file) {
    const bool as_root = geteuid() == 0;
    const std::string text = text_of_blocks(1);
    const std::string fresh = encoding_of(programs[1], dir() / "ordinary", text);
    ASSERT_EQ(chmod(dir().c_str(), 0755), 0) << dir() << ": " << std::strerror(errno);
    const fs::path shared = dir() / "shared";
    const fs::path private_folder = dir() / "private";
    fs::create_directory(shared);
    fs::create_directory(private_folder);
    ASSERT_EQ(chmod(shared.c_str(), as_root ? 01777 : 0755), 0) << std::strerror(errno);
    ASSERT_EQ(chmod(private_folder.c_str(), 0700), 0) << std::strerror(errno);
    const fs::path victim = private_folder / "victim.txt";
    const std::string secret = "the victim's own text\n";
    write_file(victim, secret);
    ASSERT_EQ(chmod(victim.c_str(), 0600), 0) << std::strerror(errno);
    struct stat before {};
    ASSERT_EQ(stat(victim.c_str(), &before), 0) << victim << ": " << std::strerror(errno);
    write_file(dir() / input_name, text);
    const std::string out = (shared / "out").string();
    const std::string theirs = (shared / "theirs").string();

    const meddler exchanger(
        as_root ? std::optional<uid_t>(nobody) : std::nullopt,
        [&] {
            const int file = open(theirs.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
            return file >= 0 && fchmod(file, 0666) == 0 && write(file, "mine\n", 5) == 5 &&
                   close(file) == 0 && symlink(victim.c_str(), out.c_str()) == 0;
        },
        [&] { renameat2(AT_FDCWD, out.c_str(), AT_FDCWD, theirs.c_str(), RENAME_EXCHANGE); });
    ASSERT_TRUE(exchanger.ready()) << shared << ": the meddler could not set up its files";
    int replaced = 0;
    for (int trial = 0; trial < 40; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        run_setup setup;
        setup.answers = "";
        setup.arguments = {"-qa1", "-j", trial % 2 == 0 ? "1" : "4", "-o", out, input_name};
        const program_run run = run_program(programs[1], dir(), setup);
        const std::string who = "tablecoder: " + out + ": ";
        if (as_root) {
            EXPECT_EQ(run.status, 1);
            EXPECT_TRUE(run.errors ==
                            who +
                                "is a symbolic link that another user owns in a sticky folder\n" ||
                        run.errors == who + "is another user's file in a sticky folder\n")
                << run.errors;
        } else if (run.status == 0) {
            replaced += 1;
        } else {
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.errors, who + "changed while it was being replaced\n");
        }
        struct stat after {};
        ASSERT_EQ(stat(victim.c_str(), &after), 0) << victim << ": " << std::strerror(errno);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_gid, before.st_gid);
        const std::string held = read_file(victim);
        EXPECT_TRUE(held == secret || (!as_root && held == fresh)) << held.size() << " bytes";
    }
    if (!as_root) {
        EXPECT_GT(replaced, 0);
    }
}

// An encoded file named as one of the run's descriptors, or that is its standard output or
// error by another name, is written where it stands: a log opened for appending keeps its
// lines. Answer 2 then echoes and decodes without reading it back.
TEST_F(safety, a_descriptor_as_the_encoded_file_is_written_where_it_stands) {
    const std::string text = text_of_blocks(1);
    write_file(dir() / input_name, text);
    for (const fs::path& program : programs) {
        SCOPED_TRACE(program.filename().string());
        run_setup ordinary;
        ordinary.answers = "";
        ordinary.arguments = {"-qa2", "-y", "-o", "ordinary.txt", input_name};
        const program_run expected = run_program(program, dir(), ordinary);
        ASSERT_EQ(expected.status, 0);
        const std::string encoded = read_file(dir() / "ordinary.txt");
        const struct {
            const char* name;
            const char* output;
            int appended;  // the descriptor opened for appending to the log, as `N>>log.txt`
        } cases[] = {
            {"standard error by name", "/dev/stderr", STDERR_FILENO},
            {"a descriptor by name", "/dev/fd/6", 6},
            {"a descriptor through /proc", "/proc/self/fd/6", 6},
            {"standard error by the log's own name", "log.txt", STDERR_FILENO},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            write_file(dir() / "log.txt", "an earlier line\n");
            run_setup setup;
            setup.answers = "";
            setup.arguments = {"-qa2", "-y", "-o", c.output, input_name};
            if (c.appended == STDERR_FILENO) {
                setup.error_output = output_kind::appended;
                setup.error_path = dir() / "log.txt";
            } else {
                setup.appended_descriptors = {{c.appended, dir() / "log.txt"}};
            }
            const program_run run = run_program(program, dir(), setup);
            EXPECT_EQ(run.status, 0);
            EXPECT_EQ(run.output, expected.output);
            EXPECT_TRUE(read_file(dir() / "log.txt") == "an earlier line\n" + encoded);
        }
    }
}

// Names that a rewrite of the older design tripped on: a name of 250 bytes, which leaves no
// room for a longer hidden name beside it, rewritten; a hidden file planted where that design
// put its own, neither in the way nor followed.
TEST_F(safety, a_long_name_or_a_planted_hidden_file_is_no_obstacle) {
    const std::string text = text_of_blocks(1);
    write_file(dir() / input_name, text);
    const std::string long_name(250, 'e');
    write_file(dir() / "victim.txt", "victim\n");
    for (const fs::path& program : programs) {
        SCOPED_TRACE(program.filename().string());
        const std::string fresh = encoding_of(program, dir() / "ordinary", text);
        for (int run_number = 0; run_number < 2; ++run_number) {  // made, then replaced
            run_setup setup;
            setup.answers = "";
            setup.arguments = {"-qa1", "-o", long_name, input_name};
            const program_run run = run_program(program, dir(), setup);
            EXPECT_EQ(run.status, 0) << run.errors;
            EXPECT_TRUE(read_file(dir() / long_name) == fresh);
        }
        fs::remove(dir() / long_name);
        const fs::path planted = dir() / ("." + encoded_name + ".partial");
        for (const bool as_link : {false, true}) {
            SCOPED_TRACE(as_link ? "a planted link" : "a planted file");
            write_file(dir() / encoded_name, "older\n");
            if (as_link) {
                fs::create_symlink("victim.txt", planted);
            } else {
                write_file(planted, "planted\n");
            }
            const program_run run = run_program(program, dir(), answering("1\n"));
            EXPECT_EQ(run.status, 0) << run.errors;
            EXPECT_TRUE(read_file(dir() / encoded_name) == fresh);
            EXPECT_EQ(read_file(dir() / "victim.txt"), "victim\n");
            if (as_link) {
                EXPECT_TRUE(fs::is_symlink(planted));
            } else {
                EXPECT_EQ(read_file(planted), "planted\n");
            }
            fs::remove(planted);
        }
        fs::remove(dir() / encoded_name);
    }
}

// A file the runner may not write is refused although its folder would let a rename replace
// it: the older file stays, text, mode and owner. Run as an unprivileged user where the test is
// root, on a file of root's; else on the user's own file without its write bits.
TEST_F(safety, a_file_the_runner_may_not_write_is_refused) {
    const bool as_root = geteuid() == 0;
    ASSERT_EQ(chmod(dir().c_str(), as_root ? 0777 : 0755), 0) << std::strerror(errno);
    write_file(dir() / input_name, small_text);
    write_file(dir() / encoded_name, older_encoded);
    ASSERT_EQ(chmod((dir() / encoded_name).c_str(), as_root ? 0644 : 0444), 0)
        << std::strerror(errno);
    struct stat before {};
    ASSERT_EQ(stat((dir() / encoded_name).c_str(), &before), 0) << std::strerror(errno);
    for (const fs::path& program : programs) {
        SCOPED_TRACE(program.filename().string());
        run_setup setup = answering("1\n");
        if (as_root) {
            setup.user = nobody;
        }
        const program_run run = run_program(program, dir(), setup);
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(run.output.ends_with(failed_line)) << run.output;
        EXPECT_EQ(run.errors,
                  program.filename().string() + ": " + encoded_name + ": Permission denied\n");
        struct stat after {};
        ASSERT_EQ(stat((dir() / encoded_name).c_str(), &after), 0) << std::strerror(errno);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(read_file(dir() / encoded_name), older_encoded);
        EXPECT_TRUE(leftovers(dir()).empty());
    }
}

// A file of /proc says it is empty and is made up as it is read: it is read once, as a stream
// is, and coded as the same text in a regular file is.
TEST_F(safety, an_input_whose_size_is_not_its_length_is_coded_as_read) {
    const std::string version = read_file("/proc/version");
    ASSERT_FALSE(version.empty()) << "/proc/version: nothing to read";
    write_file(dir() / "version.txt", version);
    for (const fs::path& program : programs) {
        SCOPED_TRACE(program.filename().string());
        run_setup setup;
        setup.answers = "";
        setup.arguments = {"-qa1", "-o", "from_file.txt", "version.txt"};
        const program_run from_file = run_program(program, dir(), setup);
        setup.arguments = {"-qa1", "-o", "from_proc.txt", "/proc/version"};
        const program_run from_proc = run_program(program, dir(), setup);
        EXPECT_EQ(from_proc.status, 0) << from_proc.errors;
        EXPECT_EQ(from_proc.output, from_file.output);
        EXPECT_EQ(read_file(dir() / "from_proc.txt"), read_file(dir() / "from_file.txt"));
    }
}

// Threads that the system will not start (a memory limit that leaves no room for their
// stacks) never abort a run: it goes on with the threads it has, or ends with status 1 and its
// reason. Not under AddressSanitizer, which needs more memory than any such limit leaves.
TEST_F(safety, threads_that_cannot_start_never_abort_the_run) {
    if (under_address_sanitizer) {
        GTEST_SKIP() << "AddressSanitizer reserves more memory than the limit allows";
    }
    const std::string text = text_of_blocks(12);
    write_file(dir() / input_name, text);
    for (const fs::path& program : programs) {
        run_setup setup;
        setup.answers = "";
        setup.arguments = {"-qa2", "-y", "-j", "1", input_name};
        const program_run one_thread = run_program(program, dir(), setup);
        ASSERT_EQ(one_thread.status, 0);
        for (const char* threads : {"0", "64"}) {
            for (const char* limit : {"40000", "60000", "100000"}) {
                SCOPED_TRACE(program.filename().string() + ", -j " + threads + ", ulimit -v " +
                             limit);
                run_setup limited = setup;
                limited.arguments = {"-qa2", "-y", "-j", threads, input_name};
                limited.limits = {{RLIMIT_AS, rlim_t{1024} * std::stoul(limit)}};  // ulimit -v
                const program_run run = run_program(program, dir(), limited);
                EXPECT_EQ(run.signal, 0);
                if (run.status == 0) {
                    EXPECT_TRUE(run.output == one_thread.output);
                } else {
                    EXPECT_EQ(run.status, 1);
                    EXPECT_EQ(run.errors,
                              program.filename().string() + ": Cannot allocate memory\n");
                }
            }
        }
    }
}

}  // namespace
