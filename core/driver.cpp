// driver.cpp -- the files of a run, their failure messages, and the dialogue's fixed texts.
#include "driver.h"

#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <span>

#include "block_stream.h"
#include "encoded_file.h"
#include "progress_meter.h"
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
        const bool shown =
            mode == progress_display::always ||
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
    const bool read = for_each_block(from, [&](std::span<const unsigned char> block) {
        written = written && std::fwrite(block.data(), 1, block.size(), spool.get()) == block.size();
    }, shown.meter());
    if (!read || !written || std::fflush(spool.get()) != 0 || std::fseek(spool.get(), 0, SEEK_SET) != 0) {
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

// encode_text with the progress of its stage, erased before the caller prints anything more.
encode_result encode_showing(progress_display progress, const symbol_codes& codes,
                             std::FILE* input, std::FILE* encoded) {
    stage_progress shown(progress, "Encoding", input, false);
    return encode_text(codes, input, encoded, shown.meter());
}

constexpr char menu_prompt[] =
    "Choose an option (1 - Display all 6 arrays with compression rate, 2 - Display ciphered "
    "text): ";
constexpr char decoding_question[] = "Would you like to decrypt the ciphered text? (y/n): ";

// Opens the encoded file for writing from its start. An existing file is opened for update and
// cut to its new length once written (cut_to_length), rather than emptied at once: rewriting
// its blocks in place spares the file system freeing them all and allocating them again, which
// costs more than the writing itself when the file of an earlier run is large. What the file
// holds at the end is the same.
std::FILE* open_for_rewriting(const char* name, bool& in_place) {
    std::FILE* const existing = std::fopen(name, "r+");
    in_place = existing != nullptr;
    return in_place ? existing : std::fopen(name, "w");
}

// Cuts a regular file rewritten in place to the `length` written; a device such as /dev/null
// has no length to cut.
bool cut_to_length(std::FILE* file, std::uint64_t length) {
    struct stat status {};
    if (std::fflush(file) != 0 || fstat(fileno(file), &status) != 0) {
        return false;
    }
    return !S_ISREG(status.st_mode) || static_cast<std::uint64_t>(status.st_size) <= length ||
           ftruncate(fileno(file), static_cast<off_t>(length)) == 0;
}

}  // namespace

void print_header(std::FILE* console) { print_table_header(console); }

void ask_menu(const run_settings& settings, std::FILE* console) {
    if (!settings.quiet) {
        std::fputs(menu_prompt, console);
        std::fflush(console);
    }
}

void ask_decoding(const run_settings& settings, std::FILE* console) {
    if (!settings.quiet) {
        std::fputs(decoding_question, console);
        std::fflush(console);
    }
}

bool count_input(run_input& input, symbol_counts& counts, std::FILE* console) {
    const run_files& files = *input.files;
    unique_file opened(files.input_is_stdin ? nullptr : std::fopen(files.input.c_str(), "r"));
    std::FILE* const source = files.input_is_stdin ? stdin : opened.get();
    if (source != nullptr && (files.input_is_stdin || !can_be_read_twice(source))) {
        input.spool = spooled(source, input.progress);
    }
    std::FILE* const first_pass = input.spool ? input.spool.get() : opened.get();
    bool counted = false;
    if (first_pass != nullptr) {
        stage_progress shown(input.progress, "Counting", first_pass, false);
        counted = count_symbols(first_pass, counts, shown.meter());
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
    bool in_place = false;
    unique_file encoded(open_for_rewriting(files.encoded.c_str(), in_place));
    if (!encoded) {
        report_failure(console, files.encoded);
        return false;
    }
    // The encoder gathers the codes in its own large buffer; a second one in the stream would
    // only copy them again.
    std::setvbuf(encoded.get(), nullptr, _IONBF, 0);
    const encode_result result = encode_showing(input_of_run.progress, codes, input, encoded.get());
    const bool cut = !in_place || result.status != coding_status::done ||
                     cut_to_length(encoded.get(), result.coded_bits);
    // A full disk may show only when the file is closed, so the rate waits for the close.
    const bool closed = std::fclose(encoded.release()) == 0;
    if (result.status == coding_status::input_failed) {
        report_input_failure(console, files);
        return false;
    }
    if (result.status == coding_status::output_failed || !cut || !closed) {
        report_failure(console, files.encoded);
        return false;
    }
    if (show_rate) {
        print_compression_rate(console, result);
    }
    return true;
}

bool echo_encoded(const run_files& files, std::FILE* console, progress_display progress) {
    const unique_file encoded(std::fopen(files.encoded.c_str(), "r"));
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

bool decode_encoded(const run_files& files, const huffman_node* huffman_root,
                    std::FILE* console, progress_display progress) {
    const unique_file encoded(std::fopen(files.encoded.c_str(), "r"));
    bool decoded = false;
    if (encoded) {
        stage_progress shown(progress, "Decoding", encoded.get(), true);
        decoded = decode_text(huffman_root, encoded.get(), console, shown.meter());
        std::fflush(console);  // the text on the screen before the display is erased
    }
    if (!decoded) {
        report_failure(console, files.encoded);
        return false;
    }
    return true;
}

}  // namespace huffman::driver_detail
