// SPDX-License-Identifier: MIT
// safety_test.cpp -- both programs against hostile set-ups: the encoded file as a link to the
// input or as a FIFO, a full file system, a signal while the encoded file is written, and a
// standard output that fails.
//
// Each case checks how the run ended (exit status or signal), what it printed, what became of
// the encoded file and that the input is as it was. What an ordinary run prints and writes is
// taken from the same program run in an ordinary folder, so that every case states only what it
// changes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>

#include "block_stream.h"
#include "program_runner.h"
#include "test_files.h"

namespace fs = std::filesystem;
using huffman::io_block_size;

namespace {

const fs::path programs[] = {TREECODER_PATH, TABLECODER_PATH};
const std::string input_name = "IronHeel.txt";
const std::string encoded_name = "IronHeel.encoded.txt";
const std::string failed_line = "Failed to IronHeel.encoded.txt\n";
const std::string menu_prompt_end = "ciphered text): ";
const std::string small_text = "Hi. Bye!\n";
const std::string older_encoded = "stale encoded text\n";

// The sample text repeated until it fills `blocks` reading blocks and a half.
std::string text_of_blocks(std::size_t blocks) {
    const std::string sample = read_file(fs::path(SAMPLE_DIR) / input_name);
    std::string text;
    while (text.size() < blocks * io_block_size + io_block_size / 2) {
        text += sample;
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

// A process that reads a FIFO to its end into a file, as a user's `cat fifo > file` would.
class fifo_reader {
  public:
    fifo_reader(const fs::path& fifo, const fs::path& received) : fifo_(fifo) {
        pid_ = fork();
        if (pid_ == 0) {
            const int in = open(fifo.c_str(), O_RDONLY);
            const int out = open(received.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            char buffer[65536];
            for (ssize_t got; in >= 0 && (got = read(in, buffer, sizeof buffer)) > 0;) {
                if (write(out, buffer, static_cast<std::size_t>(got)) != got) {
                    _exit(1);
                }
            }
            _exit(0);
        }
    }
    // A reader still waiting for a writer, or about to, is let go by a writer that comes and
    // leaves.
    ~fifo_reader() {
        while (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0) {
            const int writer = open(fifo_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (writer >= 0) {
                close(writer);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    fifo_reader(const fifo_reader&) = delete;
    fifo_reader& operator=(const fifo_reader&) = delete;

  private:
    fs::path fifo_;
    pid_t pid_;
};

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

// The test writes to FIFOs whose reader may die; that must fail the write, not end the test.
class sigpipe_ignored {
  public:
    sigpipe_ignored() : previous_(std::signal(SIGPIPE, SIG_IGN)) {}
    ~sigpipe_ignored() { std::signal(SIGPIPE, previous_); }
    sigpipe_ignored(const sigpipe_ignored&) = delete;
    sigpipe_ignored& operator=(const sigpipe_ignored&) = delete;

  private:
    void (*previous_)(int);
};

using safety = in_scratch_dir;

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
            ASSERT_EQ(mkfifo((folder / encoded_name).c_str(), 0644), 0);
            const fs::path received = dir() / "received";

            program_run run;
            {
                std::optional<fifo_reader> reader;
                if (!c.reader_comes_late) {
                    reader.emplace(folder / encoded_name, received);
                }
                program_process process(program, folder, answering("1\n"));
                if (c.reader_comes_late) {
                    EXPECT_TRUE(wait_for_output(process, menu_prompt_end));
                    reader.emplace(folder / encoded_name, received);
                }
                run = process.wait();
            }
            EXPECT_EQ(run.status, 0);
            EXPECT_EQ(run.output, ordinary.output);
            EXPECT_EQ(run.errors, "");
            EXPECT_TRUE(read_file(received) == ordinary.encoded) << "the reader got another text";
            EXPECT_TRUE(fs::is_fifo(folder / encoded_name));
            EXPECT_TRUE(read_file(folder / input_name) == c.text) << "the input changed";
            fs::remove_all(dir() / "ordinary");
            fs::remove_all(folder);
            fs::remove(received);
        }
    }
}

TEST_F(safety, a_full_file_system_leaves_no_partial_encoded_file) {
    constexpr std::size_t room = std::size_t{1} << 20;  // 1 MiB: the input leaves a little free
    const std::string several_blocks = text_of_blocks(3);
    ASSERT_LT(several_blocks.size() + 16384, room);
    const struct {
        const char* name;
        bool older_file;  // an encoded file of an earlier run stands at the name
        const char* answers;
    } cases[] = {
        {"no older file, answer 1", false, "1\n"},
        {"an older file, answer 1", true, "1\n"},
        {"an older file, answer 2", true, "2\ny\n"},
    };
    for (const auto& c : cases) {
        for (const fs::path& program : programs) {
            SCOPED_TRACE(std::string(c.name) + ", " + program.filename().string());
            const std::string expected =
                output_when_unwritable(program, dir() / "unwritable", several_blocks, c.answers);
            const fs::path folder = dir() / "full";
            fs::create_directory(folder);
            run_setup setup = answering(c.answers);
            {
                const small_file_system file_system(folder, room);
                if (!file_system.mounted()) {
                    setup.file_size_limit = room;  // a write past it fails as on a full disk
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
                EXPECT_FALSE(fs::exists(fs::symlink_status(folder / encoded_name)));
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
        const std::string sample = read_file(fs::path(SAMPLE_DIR) / input_name);
        std::string made;
        while (made.size() < (std::size_t{4} << 20)) {
            made += sample;
        }
        return made;
    }();
    return text;
}

// Every ending of a run while it writes its encoded file, at random moments, on both programs,
// one thread and four, with and without an older, longer encoded file. Afterwards the name
// holds the older file exactly, nothing, or the new file exactly; a signal that can be caught
// leaves no other file in the folder, and SIGKILL at most the one hidden file.
TEST_F(safety, a_signal_at_any_moment_leaves_the_older_file_nothing_or_the_new_file) {
    const std::string& text = large_text();
    const std::string older = plausible_encoding(5 * text.size() / 2);
    std::string fresh[2];
    // The moments are drawn over the length of an ordinary run, whatever the build's speed.
    auto longest = std::chrono::microseconds(0);
    for (std::size_t k = 0; k < 2; ++k) {
        fresh[k] = run_ordinarily(programs[k], dir() / "ordinary", text, "1\n").encoded;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(run_program(programs[k], dir() / "ordinary", answering("1\n")).status, 0);
        longest = std::max(longest, std::chrono::duration_cast<std::chrono::microseconds>(
                                        std::chrono::steady_clock::now() - start));
        fs::remove_all(dir() / "ordinary");
    }
    const int signals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT, SIGPIPE,
                           SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGKILL};
    constexpr int trials = 20;
    std::mt19937 random(20261224);
    std::uniform_int_distribution<std::int64_t> microseconds(0, longest.count());
    const fs::path folder = dir() / "signalled";
    fs::create_directory(folder);
    write_file(folder / input_name, text);
    for (const int signal_number : signals) {
        int seen[3] = {};
        for (int trial = 0; trial < trials; ++trial) {
            const std::size_t program = static_cast<std::size_t>(trial % 2);
            const char* const threads = (trial / 2) % 2 == 0 ? "1" : "4";
            const bool with_older = (trial / 4) % 2 == 0;
            SCOPED_TRACE(std::string(strsignal(signal_number)) + ", " +
                         programs[program].filename().string() + ", -j " + threads +
                         (with_older ? ", an older file" : ", no older file"));
            fs::remove(folder / encoded_name);
            if (with_older) {
                write_file(folder / encoded_name, older);
            }
            run_setup setup;
            setup.arguments = {"-qa1", "-j", threads};
            setup.answers = "";
            program_process process(programs[program], folder, setup);
            std::this_thread::sleep_for(std::chrono::microseconds(microseconds(random)));
            kill(process.pid(), signal_number);
            const program_run run = process.wait();

            const std::optional<under_name> found =
                found_under_name(folder / encoded_name, with_older ? older : "", fresh[program]);
            ASSERT_TRUE(found.has_value()) << "a part of an encoding under the name";
            if (!with_older) {
                EXPECT_NE(*found, under_name::older);
            }
            seen[static_cast<int>(*found)] += 1;
            if (run.signal == 0) {  // it ended before the signal came
                EXPECT_EQ(run.status, 0);
                EXPECT_EQ(*found, under_name::fresh);
            } else {
                EXPECT_EQ(run.signal, signal_number);
                EXPECT_EQ(run.errors, "");
            }
            const std::vector<std::string> left = leftovers(folder);
            if (signal_number == SIGKILL) {
                EXPECT_LE(left.size(), 1u);
                for (const std::string& name : left) {
                    EXPECT_TRUE(name.starts_with("." + encoded_name + ".") &&
                                name.ends_with(".partial"))
                        << name;
                }
            } else {
                EXPECT_TRUE(left.empty()) << left.front();
            }
            for (const std::string& name : left) {
                fs::remove(folder / name);
            }
        }
        EXPECT_TRUE(read_file(folder / input_name) == text) << "the input changed";
        // The moments are spread so that some signals come in the middle of the writing.
        EXPECT_GT(seen[static_cast<int>(under_name::nothing)], 0) << strsignal(signal_number);
    }
}

// The other endings, each a case: what the run is given, and what it must leave.
TEST_F(safety, every_other_ending_leaves_the_older_file_nothing_or_the_new_file) {
    const std::string text = text_of_blocks(8);
    const std::string longer_text = text + text_of_blocks(1);
    const std::string older = plausible_encoding(5 * text.size());
    const fs::path spool_folder = dir() / "spool";
    fs::create_directory(spool_folder);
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
         "IronHeel.encoded.txt", under_name::nothing, under_name::nothing},
        {"the input grown between the passes", change::appended_between_passes,
         "changed while it was being coded", "IronHeel.txt", under_name::older,
         under_name::nothing},
        {"the input rewritten, same size, between the passes", change::rewritten_between_passes,
         "changed while it was being coded", "IronHeel.txt", under_name::older,
         under_name::nothing},
    };
    std::string fresh_of[2];
    for (std::size_t k = 0; k < 2; ++k) {
        fresh_of[k] = run_ordinarily(programs[k], dir() / "ordinary", text, "1\n").encoded;
        fs::remove_all(dir() / "ordinary");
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
                        int answers[2];
                        ASSERT_EQ(pipe(answers), 0);
                        setup.answers.reset();
                        setup.input_path = "/dev/fd/" + std::to_string(answers[0]);
                        program_process process(program, folder, setup);
                        close(answers[0]);
                        EXPECT_TRUE(wait_for_output(process, menu_prompt_end));
                        if (c.how == change::appended_between_passes) {
                            write_file(folder / input_name, longer_text);
                        } else {
                            std::string same_size = text;
                            std::swap(same_size[0], same_size[same_size.size() / 2 + 1]);
                            same_size[1] = 'Q';
                            std::fstream(folder / input_name,
                                         std::ios::in | std::ios::out | std::ios::binary)
                                .write(same_size.data(),
                                       static_cast<std::streamsize>(same_size.size()));
                        }
                        EXPECT_EQ(write(answers[1], "1\n", 2), 2);
                        close(answers[1]);
                        run = process.wait();
                    } else {
                        if (c.how == change::size_limit) {
                            // Through a shell's ulimit, which leaves SIGXFSZ to end the run
                            // unless the program ignores it itself; in blocks of 1024 bytes.
                            const std::string blocks = std::to_string(text.size() / 1024 + 4);
                            setup.arguments = {"-c",
                                               "ulimit -f " + blocks + " && exec \"$0\" \"$@\"",
                                               program.string(), "-j", threads};
                            run = run_program("/bin/bash", folder, setup);
                        } else {
                            run = run_program(program, folder, setup);
                        }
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

// Two runs on one encoded file, one long and one short, started at nearly the same moment:
// each puts a whole file in place, so the name ends with one of the two encodings, never a
// mixture of them.
TEST_F(safety, two_runs_on_one_encoded_file_leave_one_whole_encoding) {
    const std::string& long_text = large_text();
    const std::string short_text = text_of_blocks(1);
    const fs::path& program = programs[0];
    const std::string long_encoded =
        run_ordinarily(program, dir() / "long", long_text, "1\n").encoded;
    const std::string short_encoded =
        run_ordinarily(program, dir() / "short", short_text, "1\n").encoded;
    const fs::path folder = dir() / "shared";
    fs::create_directory(folder);
    write_file(folder / "long.txt", long_text);
    write_file(folder / "short.txt", short_text);
    std::mt19937 random(20261225);
    std::uniform_int_distribution<int> microseconds(0, 8'000);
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
        EXPECT_EQ(first.wait().status, 0);
        EXPECT_EQ(second.wait().status, 0);
        const std::string held = read_file(folder / encoded_name);
        EXPECT_TRUE(held == long_encoded || held == short_encoded)
            << "a mixture of " << held.size() << " bytes";
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name == "long.txt" || name == "short.txt" || name == encoded_name) << name;
        }
    }
}

}  // namespace
