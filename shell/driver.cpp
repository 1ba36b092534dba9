// driver.cpp -- the files of a run, their failure messages, and the dialogue's fixed texts.
#include "driver.h"

#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <span>

#include "block_stream.h"
#include "code_summary.h"
#include "code_table_reader.h"
#include "encoded_file.h"
#include "encoded_output.h"
#include "parallel_coder.h"
#include "progress_display.h"
#include "statistics_table.h"

namespace huffman::driver_detail {

namespace {

// The one failure message of the dialogue, for a file that could not be read or written.
void report_failure(std::FILE* console, const std::string& name) {
    std::fprintf(console, "Failed to %s\n", name.c_str());
}

void report_input_failure(std::FILE* console, const run_files& files) {
    report_failure(console, files.input_is_stdin ? "standard input" : files.input);
}

// Whether a second open of the input could read it again from its start: not so for a pipe, a
// FIFO, a socket or a terminal.
bool can_be_read_twice(std::FILE* file) {
    struct stat status {};
    return fstat(fileno(file), &status) == 0 &&
           !(S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode) || S_ISCHR(status.st_mode));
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
            reporter_.emplace(stderr, stage, size_of(file), meter_);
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

// Copies what is left of `from` into an unnamed temporary file, rewound to its start; nullptr
// when a read or a write fails.
unique_file spooled(std::FILE* from, progress_display progress) {
    unique_file spool(std::tmpfile());
    if (!spool) {
        return nullptr;
    }
    bool written = true;
    stage_progress shown(progress, "Reading standard input", from, false);
    const bool read = for_each_block(
        from,
        [&](std::span<const unsigned char> block) {
            written =
                written && std::fwrite(block.data(), 1, block.size(), spool.get()) == block.size();
        },
        shown.meter());
    if (!read || !written || std::fflush(spool.get()) != 0 ||
        std::fseek(spool.get(), 0, SEEK_SET) != 0) {
        return nullptr;
    }
    return spool;
}

// The input for a pass, from its start: the spool when there is one, else a fresh open.
std::FILE* open_pass(run_input& input, unique_file& opened) {
    if (input.spool) {
        return std::fseek(input.spool.get(), 0, SEEK_SET) == 0 ? input.spool.get() : nullptr;
    }
    opened.reset(std::fopen(input.files->input.c_str(), "r"));
    return opened.get();
}

constexpr char menu_prompt[] =
    "Choose an option (1 - Display all 6 arrays with compression rate, 2 - Display ciphered "
    "text): ";
constexpr char decoding_question[] = "Would you like to decrypt the ciphered text? (y/n): ";

// The encoded file opened again to be read back, or nullptr. Only a regular file holds what was
// written to it: a FIFO would wait for a writer that never comes, and a device such as
// /dev/null or /dev/stdout would give back something else.
unique_file read_back(const std::string& name) {
    unique_file encoded(std::fopen(name.c_str(), "r"));
    struct stat status {};
    if (encoded && (fstat(fileno(encoded.get()), &status) != 0 || !S_ISREG(status.st_mode))) {
        encoded.reset();
    }
    return encoded;
}

}  // namespace

void print_header(std::FILE* console) { print_table_header(console); }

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
    unique_file opened(files.input_is_stdin ? nullptr : std::fopen(files.input.c_str(), "r"));
    std::FILE* const source = files.input_is_stdin ? stdin : opened.get();
    const bool needs_spool =
        source != nullptr && (files.input_is_stdin || !can_be_read_twice(source));
    if (needs_spool) {
        input.spool = spooled(source, input.progress);
        input.source = std::move(opened);
    }
    // A stream that needed the spool has been read to its end: without the spool there is
    // nothing left to count.
    std::FILE* const first_pass = needs_spool ? input.spool.get() : opened.get();
    bool counted = false;
    if (first_pass != nullptr) {
        stage_progress shown(input.progress, "Counting", first_pass, false);
        counted = count_file(first_pass, input.threads, counts, input.ranges, shown.meter());
    }
    if (!counted) {
        report_input_failure(console, files);
        return false;
    }
    return true;
}

bool write_encoded(run_input& input_of_run, const symbol_codes& codes, bool show_rate,
                   std::FILE* console) {
    const run_files& files = *input_of_run.files;
    unique_file opened;
    std::FILE* const input = open_pass(input_of_run, opened);
    if (input == nullptr) {
        report_input_failure(console, files);
        return false;
    }
    // Never emptied first and never read back; a file not written whole is removed or emptied
    // when `encoded` goes (see encoded_output.h).
    const int users_input = !input_of_run.spool    ? fileno(input)
                            : files.input_is_stdin ? STDIN_FILENO
                                                   : fileno(input_of_run.source.get());
    opened_output encoded = open_encoded_output(files.encoded.c_str(), users_input);
    if (encoded.status != output_status::ok) {
        report_failure(console, files.encoded);
        return false;
    }
    encode_result result;
    {
        stage_progress shown(input_of_run.progress, "Encoding", input, false);
        result = encode_file(codes, input_of_run.ranges, input, encoded.file, shown.meter());
    }
    if (result.status == coding_status::input_failed) {
        report_input_failure(console, files);
        return false;
    }
    // A full disk may show only when the file is closed, so the rate waits for the close.
    if (result.status == coding_status::output_failed ||
        encoded.file.finish() != output_status::ok) {
        report_failure(console, files.encoded);
        return false;
    }
    if (show_rate) {
        print_compression_rate(console, result);
    }
    return true;
}

bool echo_encoded(const run_files& files, std::FILE* console, progress_display progress) {
    const unique_file encoded = read_back(files.encoded);
    bool echoed = false;
    if (encoded) {
        stage_progress shown(progress, "Echoing", encoded.get(), true);
        echoed = print_encoded_text(encoded.get(), console, shown.meter());
        std::fflush(console);  // the echo on the screen before the display is erased
    }
    if (!echoed) {
        report_failure(console, files.encoded);
        return false;
    }
    return true;
}

bool decode_encoded(const run_files& files, const huffman_node* huffman_root, int threads,
                    std::FILE* console, progress_display progress) {
    const unique_file encoded = read_back(files.encoded);
    bool decoded = false;
    if (encoded) {
        stage_progress shown(progress, "Decoding", encoded.get(), true);
        decoded = decode_file(huffman_root, encoded.get(), threads, console, shown.meter());
        std::fflush(console);  // the text on the screen before the display is erased
    }
    if (!decoded) {
        report_failure(console, files.encoded);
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

bool measure_encoding(run_input& input_of_run, const symbol_codes& codes, encode_result& measured,
                      std::FILE* console) {
    unique_file opened;
    std::FILE* const input = open_pass(input_of_run, opened);
    counting_sink sink;
    if (input != nullptr) {
        measured = encode_file(codes, input_of_run.ranges, input, sink);
        measured.coded_bits = sink.taken();
    }
    if (input == nullptr || measured.status != coding_status::done) {
        report_input_failure(console, *input_of_run.files);
        return false;
    }
    return true;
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

// The whole of `file`, or nothing when a read fails.
std::optional<std::string> whole_text(std::FILE* file) {
    std::string text;
    char block[1 << 16];
    for (std::size_t got; (got = std::fread(block, 1, sizeof block, file)) > 0;) {
        text.append(block, got);
    }
    if (std::ferror(file) != 0) {
        return std::nullopt;
    }
    return text;
}

// The text of the file `name`; a line on standard error and nothing when it cannot be read.
std::optional<std::string> read_named(const char* program_name, const std::string& name) {
    errno = 0;
    const unique_file opened(std::fopen(name.c_str(), "r"));
    std::optional<std::string> text;
    if (opened) {
        text = whole_text(opened.get());
    }
    if (!text) {
        std::fprintf(stderr, "%s: %s: %s\n", program_name, name.c_str(),
                     errno != 0 ? std::strerror(errno) : "read error");
    }
    return text;
}

void report_problem(const char* program_name, const std::string& name,
                    const reading_problem& problem) {
    std::fprintf(stderr, "%s: %s: %s%s%s\n", program_name, name.c_str(), problem.place.c_str(),
                 problem.place.empty() ? "" : ": ", problem.what.c_str());
}

// The bits of --decode-with open for two passes: the file named, or standard input copied to
// an unnamed temporary file (a pipe cannot be read twice). A line on standard error and nullptr
// when it cannot be opened or copied.
unique_file open_bits(const char* program_name, const run_files& files) {
    errno = 0;
    unique_file bits = files.input_is_stdin ? driver_detail::spooled(stdin, progress_display::never)
                                            : unique_file(std::fopen(files.input.c_str(), "r"));
    if (!bits) {
        std::fprintf(stderr, "%s: %s: %s\n", program_name,
                     files.input_is_stdin ? "standard input" : files.input.c_str(),
                     errno != 0 ? std::strerror(errno) : "read error");
    }
    return bits;
}

// Runs the bits of the open `bits` from its start through `decoder`, appending to `text` (unless
// nullptr) and printing it on `console` block by block. False when a read fails.
bool decode_blocks(std::FILE* bits, table_decoder& decoder, std::FILE* console, bool print) {
    std::string text;
    errno = 0;
    return std::fseek(bits, 0, SEEK_SET) == 0 &&
           for_each_block(bits, [&](std::span<const unsigned char> block) {
               decoder.take({reinterpret_cast<const char*>(block.data()), block.size()},
                            print ? &text : nullptr);
               if (print) {
                   std::fwrite(text.data(), 1, text.size(), console);
                   text.clear();
               }
           });
}

}  // namespace

int run_decode_with(const char* program_name, const run_settings& settings, std::FILE* console) {
    const std::string& table_name = *settings.decode_with;
    const std::optional<std::string> table_text = read_named(program_name, table_name);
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
    const unique_file bits = open_bits(program_name, files);
    if (!bits) {
        return EXIT_FAILURE;
    }
    // A first pass checks the whole string, so that nothing is printed as decoded from bits
    // that turn out bad; the second decodes and prints, block by block, in flat memory.
    for (const bool print : {false, true}) {
        table_decoder decoder(table.entries);
        if (!decode_blocks(bits.get(), decoder, console, print)) {
            std::fprintf(stderr, "%s: %s: %s\n", program_name, bits_name.c_str(),
                         errno != 0 ? std::strerror(errno) : "read error");
            return EXIT_FAILURE;
        }
        if (!decoder.finish()) {
            report_problem(program_name, bits_name, *decoder.problem());
            return EXIT_FAILURE;
        }
    }
    std::fputc('\n', console);
    return EXIT_SUCCESS;
}

}  // namespace huffman
