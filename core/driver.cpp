// driver.cpp -- the files of a run, their failure messages, and the dialogue's fixed texts.
#include "driver.h"

#include <sys/stat.h>
#include <unistd.h>

#include "block_stream.h"
#include "encoded_file.h"
#include "statistics_table.h"

namespace huffman::driver_detail {

namespace {

// The one failure message of the dialogue, for a file that could not be read or written.
void report_failure(std::FILE* console, const std::string& name) {
    std::fprintf(console, "Failed to %s\n", name.c_str());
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

void say(std::FILE* console, const char* text) { std::fputs(text, console); }

void print_header(std::FILE* console) { print_table_header(console); }

// The prompts must be on the console before the program waits for the answer.
void ask_menu(std::FILE* console) {
    say(console, menu_prompt);
    std::fflush(console);
}

void ask_decoding(std::FILE* console) {
    say(console, decoding_question);
    std::fflush(console);
}

bool count_input(const run_files& files, symbol_counts& counts, std::FILE* console) {
    const unique_file input(std::fopen(files.input.c_str(), "r"));
    if (!input || !count_symbols(input.get(), counts)) {
        report_failure(console, files.input);
        return false;
    }
    return true;
}

bool write_encoded(const run_files& files, const symbol_codes& codes, bool show_rate,
                   std::FILE* console) {
    const unique_file input(std::fopen(files.input.c_str(), "r"));
    if (!input) {
        report_failure(console, files.input);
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
    const encode_result result = encode_text(codes, input.get(), encoded.get());
    const bool cut = !in_place || result.status != coding_status::done ||
                     cut_to_length(encoded.get(), result.coded_bits);
    // A full disk may show only when the file is closed, so the rate waits for the close.
    const bool closed = std::fclose(encoded.release()) == 0;
    if (result.status == coding_status::input_failed) {
        report_failure(console, files.input);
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

bool decode_encoded(const run_files& files, const huffman_node* huffman_root,
                    std::FILE* console) {
    const unique_file encoded(std::fopen(files.encoded.c_str(), "r"));
    if (!encoded || !decode_text(huffman_root, encoded.get(), console)) {
        report_failure(console, files.encoded);
        return false;
    }
    return true;
}

}  // namespace huffman::driver_detail
