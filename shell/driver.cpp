// SPDX-License-Identifier: MIT
// driver.cpp -- the files of a run, their failure messages, and the dialogue's fixed texts.
#include "driver.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/types.h>
#ifndef __EMSCRIPTEN__
#include <linux/magic.h>
#include <sys/statfs.h>
#endif
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <span>
#include <system_error>

#include "block_stream.h"
#include "code_decoder.h"
#include "code_summary.h"
#include "code_table_reader.h"
#include "encoded_file.h"
#include "encoded_output.h"
#include "parallel_coder.h"
#include "progress_display.h"
#include "statistics_table.h"

namespace huffman::driver_detail {

namespace {

constexpr char changed_reason[] = "changed while it was being coded";

// A name as one line of a message can hold it: as given, unless it holds a control character,
// a line end among them; then quoted as a shell's $'...' reads it back, so that the message
// stays one line and the name can be pasted into a command.
std::string shown_name(const std::string& name) {
    bool plain = true;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        plain = plain && byte >= 0x20 && byte != 0x7f;
    }
    if (plain) {
        return name;
    }
    std::string quoted = "$'";
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\' || c == '\'') {
            quoted += '\\';
            quoted += c;
        } else if (c == '\n') {
            quoted += "\\n";
        } else if (c == '\t') {
            quoted += "\\t";
        } else if (c == '\r') {
            quoted += "\\r";
        } else if (byte < 0x20 || byte == 0x7f) {
            char octal[8];
            std::snprintf(octal, sizeof octal, "\\%03o", byte);
            quoted += octal;
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

// A file that could not be read or written: the dialogue's "Failed to NAME" line on the
// console unless the run is quiet, and always "PROGRAM: NAME: REASON" on standard error.
void report_failure(const run_input& input, std::FILE* console, const std::string& name,
                    const char* reason) {
    const std::string shown = shown_name(name);
    if (!input.quiet) {
        std::fprintf(console, "Failed to %s\n", shown.c_str());
        std::fflush(console);  // before the reason, so that a terminal shows them in order
    }
    std::fprintf(stderr, "%s: %s: %s\n", input.program_name, shown.c_str(), reason);
}

const char* reason_of(int error) { return std::strerror(error != 0 ? error : EIO); }

std::string input_name(const run_files& files) {
    return files.input_is_stdin ? "standard input" : files.input;
}

void report_input_failure(const run_input& input, std::FILE* console, const char* reason) {
    report_failure(input, console, input_name(*input.files), reason);
}

void report_output_failure(const run_input& input, std::FILE* console, const char* reason) {
    report_failure(input, console, input.files->encoded, reason);
}

// Whether the file system of `descriptor` makes its files up as they are read (/proc, /sys and
// their kind): their reported size is no length, and a second read may give another text.
bool made_up_when_read(int descriptor) {
#ifdef __EMSCRIPTEN__
    static_cast<void>(descriptor);
    return false;  // the page's files are its own, in memory
#else
    struct statfs system {};
    if (fstatfs(descriptor, &system) != 0) {
        return false;
    }
    switch (system.f_type) {
        case PROC_SUPER_MAGIC:
        case SYSFS_MAGIC:
        case DEBUGFS_MAGIC:
        case TRACEFS_MAGIC:
        case SECURITYFS_MAGIC:
        case CGROUP_SUPER_MAGIC:
        case CGROUP2_SUPER_MAGIC:
            return true;
        default:
            return false;
    }
#endif
}

// Whether a second pass could read the file again from its start, and its size is its length:
// not so for a pipe, a FIFO, a socket or a device, nor for a file that says it is empty (the
// files of /proc and /sys do) or whose file system makes it up.
bool can_be_read_twice(std::FILE* file) {
    struct stat status {};
    return fstat(fileno(file), &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0 &&
           !made_up_when_read(fileno(file));
}

std::int64_t nanoseconds(const struct timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

// The state of the open `file`, or none when fstat fails.
std::optional<file_state> state_of(std::FILE* file) {
    struct stat status {};
    if (fstat(fileno(file), &status) != 0) {
        return std::nullopt;
    }
    return file_state{static_cast<std::int64_t>(status.st_size), nanoseconds(status.st_mtim),
                      nanoseconds(status.st_ctim)};
}

// Whether the input file still is as it was when counted (a spool always is).
bool unchanged(const run_input& input, std::FILE* file) {
    return !input.watched || state_of(file) == input.watched;
}

// Whether a pass read the very text that the first pass counted.
bool same_counts(const symbol_counts& a, const symbol_counts& b) {
    return std::memcmp(a.occurrence, b.occurrence, sizeof a.occurrence) == 0 &&
           a.num_seen == b.num_seen &&
           std::memcmp(a.first_seen, b.first_seen, sizeof a.first_seen) == 0;
}

// The progress of one stage over `file`, drawn on standard error while it lives when the run
// asks for it. Left to itself, the display shows only on a terminal, and not for a stage that
// prints on a standard output that is a terminal too: the redrawn line would overwrite what the
// stage prints.
class stage_progress {
  public:
    stage_progress(progress_display mode, const char* stage, std::FILE* file,
                   bool prints_on_console) {
        const bool shown = mode == progress_display::always ||
                           (mode == progress_display::automatic && isatty(STDERR_FILENO) == 1 &&
                            !(prints_on_console && isatty(STDOUT_FILENO) == 1));
        if (shown) {
            try {
                reporter_.emplace(stderr, stage, size_of(file), meter_);
            } catch (const std::system_error&) {
                // No thread to draw it: the stage runs all the same, unwatched.
            }
        }
    }
    progress_meter* meter() { return reporter_ ? &meter_ : nullptr; }

  private:
    // The bytes of a regular file; 0, for "not known", for a pipe or a device.
    static std::uint64_t size_of(std::FILE* file) {
        struct stat status {};
        return fstat(fileno(file), &status) == 0 && S_ISREG(status.st_mode)
                   ? static_cast<std::uint64_t>(status.st_size)
                   : 0;
    }

    progress_meter meter_;
    std::optional<progress_reporter> reporter_;  // after meter_, which it reads to its end
};

// The folder of the spool: TMPDIR when set, as every tool honours it, else /tmp.
std::string temporary_folder() {
    const char* const named = std::getenv("TMPDIR");
    return named != nullptr && *named != '\0' ? named : "/tmp";
}

// An unnamed temporary file in `folder`; nullptr with errno set.
unique_file unnamed_file_in(const std::string& folder) {
    int descriptor = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (descriptor < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        std::string pattern = folder + "/huffman-spool-XXXXXX";
        descriptor = mkostemp(pattern.data(), O_CLOEXEC);
        if (descriptor >= 0) {
            unlink(pattern.c_str());
        }
    }
    if (descriptor < 0) {
        return nullptr;
    }
    unique_file file(fdopen(descriptor, "w+"));
    if (!file) {
        close(descriptor);
    }
    return file;
}

// Copies what is left of `from` into an unnamed temporary file, rewound to its start. Stops at
// the first failure, with a message naming the stream, or the temporary folder and the reason:
// an endless input that fills the folder ends the run there.
unique_file spooled(run_input& input, std::FILE* from, std::FILE* console) {
    const std::string folder = temporary_folder();
    unique_file spool = unnamed_file_in(folder);
    if (!spool) {
        const std::string reason =
            "cannot be stored in " + shown_name(folder) + ": " + reason_of(errno);
        report_input_failure(input, console, reason.c_str());
        return nullptr;
    }
    stage_progress shown(input.progress, "Reading standard input", from, false);
    const auto buffer = std::make_unique_for_overwrite<unsigned char[]>(io_block_size);
    std::uint64_t size = 0;
    for (;;) {
        const std::size_t got = std::fread(buffer.get(), 1, io_block_size, from);
        if (got > 0 && std::fwrite(buffer.get(), 1, got, spool.get()) != got) {
            const std::string reason =
                "cannot be stored in " + shown_name(folder) + ": " + reason_of(errno);
            report_input_failure(input, console, reason.c_str());
            return nullptr;
        }
        size += got;
        if (shown.meter() != nullptr) {
            shown.meter()->add(got);
        }
        if (got < io_block_size) {
            break;
        }
    }
    if (std::ferror(from) != 0) {
        report_input_failure(input, console, reason_of(errno));
        return nullptr;
    }
    if (std::fflush(spool.get()) != 0 || std::fseek(spool.get(), 0, SEEK_SET) != 0) {
        const std::string reason =
            "cannot be stored in " + shown_name(folder) + ": " + reason_of(errno);
        report_input_failure(input, console, reason.c_str());
        return nullptr;
    }
    input.size = size;
    return spool;
}

// The input for a pass, from its start: the spool, or the file opened for the run.
std::FILE* rewound_input(run_input& input) {
    std::FILE* const file = input.spool ? input.spool.get() : input.source.get();
    if (file == nullptr || std::fseek(file, 0, SEEK_SET) != 0) {
        return nullptr;
    }
    std::clearerr(file);
    return file;
}

// The length of the encoding of the counted text, which holds every character read: the
// letters with their codes, every other character with the space's.
std::uint64_t encoded_length(const run_input& input, const symbol_codes& codes) {
    const auto length_of = [&](int position) -> std::uint64_t {
        const char* const code = codes.code[position];
        return code == nullptr ? 0 : std::strlen(code);
    };
    std::uint64_t counted = 0;
    std::uint64_t length = 0;
    for (int position = 1; position < alphabet_size; ++position) {
        const auto count = static_cast<std::uint64_t>(input.counts.occurrence[position]);
        length += count * length_of(position);
        counted += count;
    }
    return length + (input.size - counted) * length_of(alphabet_position(space_symbol));
}

// A sink that decodes what it takes and prints the symbols, for a stream output that cannot be
// read back: the decoding of the encoding, as decode_text would print it from the file.
class decoding_sink final : public byte_sink {
  public:
    decoding_sink(const huffman_node* huffman_root, std::FILE* console)
        : machine_(make_decoder(huffman_root)),
          symbols_(std::make_unique_for_overwrite<char[]>(decoded_bound(piece))),
          console_(console) {}
    bool take(std::span<const char> bytes) override {
        while (!bytes.empty()) {
            const std::size_t size = std::min(bytes.size(), piece);
            const std::span<const unsigned char> block(
                reinterpret_cast<const unsigned char*>(bytes.data()), size);
            const decoded_block decoded = decode_block(block, machine_, state_, symbols_.get());
            state_ = decoded.state;
            const auto count = static_cast<std::size_t>(decoded.end - symbols_.get());
            std::fwrite(symbols_.get(), 1, count, console_);
            bytes = bytes.subspan(size);
        }
        return true;
    }

  private:
    static constexpr std::size_t piece = io_block_size;
    decoder machine_;
    std::unique_ptr<char[]> symbols_;
    std::FILE* console_;
    decoder_state state_ = 0;
};

// Encodes the input again into `sink`, checking that it still is the text counted; false after
// the failure message.
bool encode_again(run_input& input, const symbol_codes& codes, byte_sink& sink,
                  std::FILE* console) {
    std::FILE* const file = rewound_input(input);
    if (file == nullptr || !unchanged(input, file)) {
        report_input_failure(input, console, file == nullptr ? reason_of(errno) : changed_reason);
        return false;
    }
    symbol_counter recount;
    const encode_result result = encode_text(codes, file, sink, nullptr, &recount);
    if (result.status == coding_status::input_failed) {
        report_input_failure(input, console, reason_of(errno));
        return false;
    }
    if (!same_counts(counts_of(recount), input.counts) || result.plain_bits / 8 != input.size ||
        !unchanged(input, file)) {
        report_input_failure(input, console, changed_reason);
        return false;
    }
    return true;
}

constexpr char menu_prompt[] =
    "Choose an option (1 - Display all 6 arrays with compression rate, 2 - Display ciphered "
    "text): ";
constexpr char decoding_question[] = "Would you like to decrypt the ciphered text? (y/n): ";

}  // namespace

run_input input_of(const run_settings& settings, const char* program_name) {
    run_input input;
    input.files = &settings.files;
    input.program_name = program_name;
    input.threads = settings.threads;
    return input;
}

unique_file spooled_standard_input(const run_settings& settings, const char* program_name) {
    run_input input = input_of(settings, program_name);
    input.quiet = true;  // the failure goes to standard error alone
    if (settings.files.input_was_closed) {
        report_input_failure(input, stdout, reason_of(EBADF));
        return nullptr;
    }
    return spooled(input, stdin, stdout);
}

void print_header(std::FILE* console) { print_table_header(console); }

bool prompt_stays_open(const run_settings& settings, std::FILE* answers) {
    return !settings.quiet && (settings.answer.has_value() || isatty(fileno(answers)) != 1);
}

const char* stage_line(coding_stage stage) {
    switch (stage) {
        case coding_stage::frequencies:
            return "Calculating frequencies...\n";
        case coding_stage::ranks:
            return "Calculating frequencies order...\n";
        case coding_stage::tree:
            return "Building huffman tree...\n";
        case coding_stage::codes:
            return "Encoding letters...\n";
    }
    return "";
}

stream_failure ask_menu(const run_settings& settings, std::FILE* console) {
    if (!settings.quiet) {
        std::fputs(menu_prompt, console);
    }
    return flush_output(console);
}

stream_failure ask_decoding(const run_settings& settings, std::FILE* console) {
    if (!settings.quiet) {
        std::fputs(decoding_question, console);
    }
    return flush_output(console);
}

bool count_input(run_input& input, symbol_counts& counts, std::FILE* console) {
    const run_files& files = *input.files;
    if (files.input_is_stdin && files.input_was_closed) {
        // Not an empty text: there is no text at all.
        report_input_failure(input, console, reason_of(EBADF));
        return false;
    }
    if (!files.input_is_stdin) {
        input.source.reset(std::fopen(files.input.c_str(), "re"));
        if (!input.source) {
            report_input_failure(input, console, reason_of(errno));
            return false;
        }
    }
    std::FILE* const source = files.input_is_stdin ? stdin : input.source.get();
    std::FILE* first_pass = source;
    if (files.input_is_stdin || !can_be_read_twice(source)) {
        input.spool = spooled(input, source, console);
        if (!input.spool) {
            return false;
        }
        first_pass = input.spool.get();
    } else {
        input.watched = state_of(source);
        if (!input.watched) {
            report_input_failure(input, console, reason_of(errno));
            return false;
        }
    }
    bool counted = false;
    {
        stage_progress shown(input.progress, "Counting", first_pass, false);
        errno = 0;
        counted = count_file(first_pass, input.threads, counts, input.ranges, shown.meter());
    }
    if (!counted) {
        report_input_failure(input, console, reason_of(errno));
        return false;
    }
    if (input.watched) {
        // Counts of a file that changed while it was read belong to no text.
        if (!unchanged(input, source)) {
            report_input_failure(input, console, changed_reason);
            return false;
        }
        input.size = static_cast<std::uint64_t>(input.watched->size);
    }
    input.counts = counts;
    return true;
}

bool write_encoded(run_input& input, const symbol_codes& codes, bool show_rate, std::FILE* console,
                   unique_file* contents) {
    const run_files& files = *input.files;
    std::FILE* const text = rewound_input(input);
    if (text == nullptr) {
        report_input_failure(input, console, reason_of(errno));
        return false;
    }
    if (!unchanged(input, text)) {
        report_input_failure(input, console, changed_reason);
        return false;
    }
    const int users_input = !input.spool           ? fileno(text)
                            : files.input_is_stdin ? STDIN_FILENO
                                                   : fileno(input.source.get());
    // What the console holds goes out before an encoded text that may go to the same place.
    std::fflush(console);
    opened_output encoded =
        files.encoded_is_stdout
            ? open_encoded_stdout(users_input)
            : open_encoded_output(files.encoded, users_input, encoded_length(input, codes));
    if (encoded.failure) {
        report_output_failure(input, console, encoded.failure->text());
        return false;
    }
    encode_result result;
    symbol_counter recount;
    const bool in_parallel = !input.ranges.histograms.empty();
    {
        stage_progress shown(input.progress, "Encoding", text, input.prompt_left_open);
        // The parallel pass reads the ranges it counted and checks each range's length; the
        // sequential one counts what it encodes.
        result = in_parallel ? encode_file(codes, input.ranges, text, encoded.file, shown.meter())
                             : encode_text(codes, text, encoded.file, shown.meter(), &recount);
    }
    const bool changed =
        (result.status == coding_status::input_failed && in_parallel) || !unchanged(input, text) ||
        (result.status == coding_status::done && !in_parallel &&
         (!same_counts(counts_of(recount), input.counts) || result.plain_bits / 8 != input.size));
    if (changed || result.status == coding_status::input_failed) {
        const int failure = errno;
        encoded.file.abandon();  // no encoded file is put in place for a text that changed
        report_input_failure(input, console, changed ? changed_reason : reason_of(failure));
        return false;
    }
    if (result.status == coding_status::output_failed) {
        const int failure = encoded.file.write_failure();
        encoded.file.abandon();
        report_output_failure(input, console, reason_of(failure));
        return false;
    }
    // A full disk may show only when the file is closed, so the rate waits for the close.
    if (const std::optional<output_failure> failure = encoded.file.finish(contents)) {
        report_output_failure(input, console, failure->text());
        return false;
    }
    if (show_rate) {
        print_compression_rate(console, result);
    }
    return true;
}

bool echo_encoded(run_input& input, const symbol_codes& codes, std::FILE* contents,
                  std::FILE* console, stream_failure& console_failure) {
    if (contents == nullptr) {
        stream_sink printed(console);
        if (!encode_again(input, codes, printed, console)) {
            return false;
        }
        std::fputc('\n', console);
        return true;
    }
    bool echoed = false;
    {
        stage_progress shown(input.progress, "Echoing", contents, true);
        errno = 0;
        echoed = std::fseek(contents, 0, SEEK_SET) == 0 &&
                 print_encoded_text(contents, console, shown.meter());
        // The echo on the screen before the display is erased.
        console_failure = flush_output(console);
    }
    if (console_failure) {
        return false;
    }
    if (!echoed) {
        report_output_failure(input, console, reason_of(errno));
        return false;
    }
    return true;
}

bool decode_encoded(run_input& input, const symbol_codes& codes, const huffman_node* huffman_root,
                    std::FILE* contents, std::FILE* console, stream_failure& console_failure) {
    if (contents == nullptr) {
        decoding_sink decoded(huffman_root, console);
        if (!encode_again(input, codes, decoded, console)) {
            return false;
        }
        std::fputc('\n', console);
        return true;
    }
    bool decoded = false;
    {
        stage_progress shown(input.progress, "Decoding", contents, true);
        errno = 0;
        decoded = std::fseek(contents, 0, SEEK_SET) == 0 &&
                  decode_file(huffman_root, contents, input.threads, console, shown.meter());
        // The text on the screen before the display is erased.
        console_failure = flush_output(console);
    }
    if (console_failure) {
        return false;
    }
    if (!decoded) {
        report_output_failure(input, console, reason_of(errno));
        return false;
    }
    return true;
}

int view_width(const run_settings& settings, std::FILE* console) {
    if (settings.width) {
        return *settings.width;
    }
    winsize size{};
    if (isatty(fileno(console)) == 1 && ioctl(fileno(console), TIOCGWINSZ, &size) == 0 &&
        size.ws_col > 0) {
        return size.ws_col;
    }
    return default_view_width;
}

bool measure_encoding(run_input& input, const symbol_codes& codes, encode_result& measured,
                      std::FILE* console) {
    std::FILE* const file = rewound_input(input);
    if (file == nullptr || !unchanged(input, file)) {
        report_input_failure(input, console, file == nullptr ? reason_of(errno) : changed_reason);
        return false;
    }
    counting_sink sink;
    errno = 0;
    measured = encode_file(codes, input.ranges, file, sink);
    measured.coded_bits = sink.taken();
    if (measured.status != coding_status::done) {
        report_input_failure(input, console, reason_of(errno));
        return false;
    }
    // The figures of a text that changed since it was counted would belong to no text.
    if (!unchanged(input, file)) {
        report_input_failure(input, console, changed_reason);
        return false;
    }
    return true;
}

int failed_by_system(const char* program_name, const std::exception& failure) {
    std::fflush(stdout);
    const char* const reason = dynamic_cast<const std::bad_alloc*>(&failure) != nullptr
                                   ? std::strerror(ENOMEM)
                                   : failure.what();
    std::fprintf(stderr, "%s: %s\n", program_name, reason);
    return EXIT_FAILURE;
}

int end_of_output(const char* program_name, std::FILE* console, stream_failure console_failure,
                  int status) {
    if (!console_failure) {
        console_failure = flush_output(console);
    }
    if (console_failure) {
        print_stream_failure(program_name, console_failure);
        return EXIT_FAILURE;
    }
    return status;
}

}  // namespace huffman::driver_detail

namespace huffman {

namespace {

// A real code table, even the --json document of a long text with every view, is a few hundred
// KiB at most; a file past this is no table, and reading on would only fill the memory (a table
// from /dev/zero, say).
constexpr std::size_t most_table_bytes = std::size_t{4} << 20;

void report_decoding_failure(const char* program_name, const std::string& name,
                             const std::string& what) {
    std::fprintf(stderr, "%s: %s: %s\n", program_name, driver_detail::shown_name(name).c_str(),
                 what.c_str());
}

void report_problem(const char* program_name, const std::string& name,
                    const reading_problem& problem) {
    report_decoding_failure(
        program_name, name,
        problem.place.empty() ? problem.what : problem.place + ": " + problem.what);
}

const char* read_reason(int error) { return std::strerror(error != 0 ? error : EIO); }

// The text of the table file `name`, up to most_table_bytes; a line on standard error and
// nothing when it cannot be read or is larger.
std::optional<std::string> read_table(const char* program_name, const std::string& name) {
    errno = 0;
    const unique_file opened(std::fopen(name.c_str(), "re"));
    if (!opened) {
        report_decoding_failure(program_name, name, read_reason(errno));
        return std::nullopt;
    }
    std::string text;
    char block[1 << 16];
    for (std::size_t got; text.size() <= most_table_bytes &&
                          (got = std::fread(block, 1, sizeof block, opened.get())) > 0;) {
        text.append(block, got);
    }
    if (std::ferror(opened.get()) != 0) {
        report_decoding_failure(program_name, name, read_reason(errno));
        return std::nullopt;
    }
    if (text.size() > most_table_bytes) {
        report_decoding_failure(program_name, name,
                                "larger than " + std::to_string(most_table_bytes >> 20) +
                                    " MiB, which no code table is");
        return std::nullopt;
    }
    return text;
}

// Decodes `bits` from where it stands through `decoder`, printing the text on `console` block by
// block. False when a read fails.
bool decode_and_print(std::FILE* bits, table_decoder& decoder, std::FILE* console) {
    std::string text;
    errno = 0;
    return for_each_block(bits, [&](std::span<const unsigned char> block) {
        decoder.take({reinterpret_cast<const char*>(block.data()), block.size()}, &text);
        std::fwrite(text.data(), 1, text.size(), console);
        text.clear();
    });
}

}  // namespace

int run_decode_with(const char* program_name, const run_settings& settings, std::FILE* console) {
    const std::string& table_name = *settings.decode_with;
    const std::optional<std::string> table_text = read_table(program_name, table_name);
    if (!table_text) {
        return EXIT_FAILURE;
    }
    const code_table_reading table = read_code_table(*table_text);
    if (table.problem) {
        report_problem(program_name, table_name, *table.problem);
        return EXIT_FAILURE;
    }
    const run_files& files = settings.files;
    const std::string bits_name = files.input_is_stdin ? "standard input" : files.input;
    if (files.input_is_stdin && files.input_was_closed) {
        report_decoding_failure(program_name, bits_name, std::strerror(EBADF));
        return EXIT_FAILURE;
    }
    unique_file named;
    if (!files.input_is_stdin) {
        named.reset(std::fopen(files.input.c_str(), "re"));
        if (!named) {
            report_decoding_failure(program_name, bits_name, read_reason(errno));
            return EXIT_FAILURE;
        }
    }
    std::FILE* const source = named ? named.get() : stdin;
    // The first pass checks every bit as it is read, so that nothing is printed as decoded from
    // bits that turn out bad, and stops at the first fault, so that endless bits (/dev/zero,
    // `yes 2`) end at once. A pipe, a FIFO or a device is kept meanwhile in an unnamed
    // temporary file for the second pass, which decodes and prints.
    unique_file spool;
    if (!driver_detail::can_be_read_twice(source)) {
        const std::string folder = driver_detail::temporary_folder();
        spool = driver_detail::unnamed_file_in(folder);
        if (!spool) {
            report_decoding_failure(program_name, bits_name,
                                    "cannot be stored in " + driver_detail::shown_name(folder) +
                                        ": " + read_reason(errno));
            return EXIT_FAILURE;
        }
    }
    table_decoder checker(table.entries);
    const auto buffer = std::make_unique_for_overwrite<unsigned char[]>(io_block_size);
    for (std::size_t got = io_block_size; got == io_block_size;) {
        errno = 0;
        got = std::fread(buffer.get(), 1, io_block_size, source);
        if (!checker.take({reinterpret_cast<const char*>(buffer.get()), got}, nullptr)) {
            break;
        }
        if (spool && std::fwrite(buffer.get(), 1, got, spool.get()) != got) {
            report_decoding_failure(
                program_name, bits_name,
                "cannot be stored in " +
                    driver_detail::shown_name(driver_detail::temporary_folder()) + ": " +
                    read_reason(errno));
            return EXIT_FAILURE;
        }
    }
    if (std::ferror(source) != 0) {
        report_decoding_failure(program_name, bits_name, read_reason(errno));
        return EXIT_FAILURE;
    }
    if (!checker.finish()) {
        report_problem(program_name, bits_name, *checker.problem());
        return EXIT_FAILURE;
    }
    std::FILE* const again = spool ? spool.get() : source;
    table_decoder decoder(table.entries);
    if (std::fflush(again) != 0 || std::fseek(again, 0, SEEK_SET) != 0 ||
        !decode_and_print(again, decoder, console)) {
        report_decoding_failure(program_name, bits_name, read_reason(errno));
        return EXIT_FAILURE;
    }
    std::fputc('\n', console);
    return EXIT_SUCCESS;
}

}  // namespace huffman
