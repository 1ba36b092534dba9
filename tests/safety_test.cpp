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
            EXPECT_EQ(run.errors, "");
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
                EXPECT_EQ(run.errors, "");
                EXPECT_FALSE(fs::exists(fs::symlink_status(folder / encoded_name)));
                EXPECT_TRUE(read_file(folder / input_name) == several_blocks)
                    << "the input changed";
            }
            fs::remove_all(dir() / "unwritable");
            fs::remove_all(folder);
        }
    }
}

// Whether the first bytes of the file at `path` still are `older`'s: the run has not begun
// to write over them.
bool still_begins_as(const fs::path& path, const std::string& older) {
    char start[64] = {};
    std::ifstream(path, std::ios::binary).read(start, sizeof start);
    return older.compare(0, sizeof start, start, sizeof start) == 0;
}

// The run is stopped (SIGSTOP) as soon as it has written over the start of an older, longer
// file, and before it has cut the file to its new length; the signal is sent while it stands
// still, so it comes at a known point of the writing, not at a guess.
TEST_F(safety, a_signal_while_the_encoded_file_is_written_leaves_no_part_of_it) {
    const std::string text = text_of_blocks(32);
    // Longer than the whole new encoding, so that the older file's tail would make the new
    // prefix pass for a whole encoding.
    const std::string older = plausible_encoding(5 * text.size());
    const struct {
        const char* name;
        int signal;
        bool through_link;  // the encoded name is a symbolic link to the older file elsewhere
    } cases[] = {
        {"SIGTERM", SIGTERM, false},
        {"SIGINT", SIGINT, false},
        {"SIGHUP", SIGHUP, false},
        {"SIGTERM, through a link", SIGTERM, true},
        {"SIGINT, through a link", SIGINT, true},
        {"SIGHUP, through a link", SIGHUP, true},
    };
    for (const auto& c : cases) {
        for (const fs::path& program : programs) {
            SCOPED_TRACE(std::string(c.name) + ", " + program.filename().string());
            const fs::path folder = dir() / "interrupted";
            const fs::path elsewhere = dir() / "older.encoded.txt";
            const fs::path older_file = c.through_link ? elsewhere : folder / encoded_name;
            fs::create_directory(folder);
            write_file(folder / input_name, text);
            write_file(older_file, older);
            if (c.through_link) {
                fs::create_symlink(elsewhere, folder / encoded_name);
            }

            program_process process(program, folder, answering("1\n"));
            while (process.running() && still_begins_as(older_file, older)) {
            }
            kill(process.pid(), SIGSTOP);
            // Stopped in the middle of the writing: the file still has the older length.
            ASSERT_EQ(fs::file_size(older_file), older.size()) << "the run ended too soon";
            kill(process.pid(), c.signal);
            kill(process.pid(), SIGCONT);
            const program_run run = process.wait();

            EXPECT_EQ(run.signal, c.signal);
            EXPECT_EQ(run.errors, "");
            if (c.through_link) {
                EXPECT_TRUE(fs::is_symlink(folder / encoded_name));
                EXPECT_EQ(fs::file_size(elsewhere), 0u);
            } else {
                EXPECT_FALSE(fs::exists(fs::symlink_status(folder / encoded_name)));
            }
            EXPECT_EQ(read_file(folder / input_name), text);
            fs::remove_all(folder);
            fs::remove(elsewhere);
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

}  // namespace
