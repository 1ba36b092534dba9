// driver.cpp -- the files of a run, their failure messages, and the dialogue's fixed texts.
#include "driver.h"

#include <sys/stat.h>
#include <unistd.h>

#include <span>

#include "block_stream.h"
#include "encoded_file.h"
#include "parallel_coder.h"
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

// Copies what is left of `from` into an unnamed temporary file, rewound to its start; nullptr
// when a read or a write fails.
unique_file spooled(std::FILE* from) {
    unique_file spool(std::tmpfile());
    if (!spool) {
        return nullptr;
    }
    bool written = true;
    const bool read = for_each_block(from, [&](std::span<const unsigned char> block) {
        written = written && std::fwrite(block.data(), 1, block.size(), spool.get()) == block.size();
    });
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
        input.spool = spooled(source);
    }
    std::FILE* const first_pass = input.spool ? input.spool.get() : opened.get();
    if (first_pass == nullptr || !count_file(first_pass, input.threads, counts, input.ranges)) {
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
    const encode_result result = encode_file(codes, input_of_run.ranges, input, encoded.get());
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

bool echo_encoded(const run_files& files, std::FILE* console) {
    const unique_file encoded(std::fopen(files.encoded.c_str(), "r"));
    if (!encoded || !print_encoded_text(encoded.get(), console)) {
        report_failure(console, files.encoded);
        return false;
    }
    return true;
}

bool decode_encoded(const run_files& files, const huffman_node* huffman_root, int threads,
                    std::FILE* console) {
    const unique_file encoded(std::fopen(files.encoded.c_str(), "r"));
    if (!encoded || !decode_file(huffman_root, encoded.get(), threads, console)) {
        report_failure(console, files.encoded);
        return false;
    }
    return true;
}

}  // namespace huffman::driver_detail
