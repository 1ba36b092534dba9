// SPDX-License-Identifier: MIT
// decode_with.cpp -- reading a code table, checking the bits and decoding them.
#include "decode_with.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "block_stream.h"
#include "code_table_reader.h"
#include "failure_report.h"
#include "fast_table_decoder.h"
#include "page_buffer.h"
#include "run_input.h"

namespace huffman {

namespace {

// A real code table, even the --json document of a long text with every view, is a few hundred
// KiB at most; a file past this is no table, and reading on would only fill the memory (a table
// from /dev/zero, say).
constexpr std::size_t most_table_bytes = std::size_t{4} << 20;

void report_decoding_failure(const char* program_name, const std::string& name,
                             const std::string& what) {
    failure_report(program_name, stdout, true).told(name, what);
}

void report_problem(const char* program_name, const std::string& name,
                    const reading_problem& problem) {
    report_decoding_failure(
        program_name, name,
        problem.place.empty() ? problem.what : problem.place + ": " + problem.what);
}

// The text of the table file `name`, up to most_table_bytes; a line on standard error and
// nothing when it cannot be read or is larger.
std::optional<std::string> read_table(const char* program_name, const std::string& name) {
    errno = 0;
    const unique_file opened(std::fopen(name.c_str(), "re"));
    if (!opened) {
        report_decoding_failure(program_name, name, reason_of(errno));
        return std::nullopt;
    }
    std::string text;
    char block[1 << 16];
    for (std::size_t got; text.size() <= most_table_bytes &&
                          (got = std::fread(block, 1, sizeof block, opened.get())) > 0;) {
        text.append(block, got);
    }
    if (std::ferror(opened.get()) != 0) {
        report_decoding_failure(program_name, name, reason_of(errno));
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
bool decode_and_print(std::FILE* bits, fast_table_decoder& decoder, std::FILE* console) {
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
            report_decoding_failure(program_name, bits_name, reason_of(errno));
            return EXIT_FAILURE;
        }
    }
    std::FILE* const source = named ? named.get() : stdin;
    // The first pass checks every bit as it is read, so that nothing is printed as decoded from
    // bits that turn out bad, and stops at the first fault, so that endless bits (/dev/zero,
    // `yes 2`) end at once. A pipe, a FIFO or a device is kept meanwhile in an unnamed
    // temporary file for the second pass, which decodes and prints.
    unique_file spool;
    if (!can_be_read_twice(source)) {
        const std::string folder = temporary_folder();
        spool = unnamed_temporary_file();
        if (!spool) {
            report_decoding_failure(
                program_name, bits_name,
                "cannot be stored in " + shown_name(folder) + ": " + reason_of(errno));
            return EXIT_FAILURE;
        }
    }
    fast_table_decoder checker(table.entries);
    const page_buffer<unsigned char> buffer = page_aligned<unsigned char>(io_block_size);
    for (std::size_t got = io_block_size; got == io_block_size;) {
        errno = 0;
        got = std::fread(buffer.get(), 1, io_block_size, source);
        if (!checker.take({reinterpret_cast<const char*>(buffer.get()), got}, nullptr)) {
            break;
        }
        if (spool && std::fwrite(buffer.get(), 1, got, spool.get()) != got) {
            report_decoding_failure(
                program_name, bits_name,
                "cannot be stored in " + shown_name(temporary_folder()) + ": " + reason_of(errno));
            return EXIT_FAILURE;
        }
    }
    if (std::ferror(source) != 0) {
        report_decoding_failure(program_name, bits_name, reason_of(errno));
        return EXIT_FAILURE;
    }
    if (!checker.finish()) {
        report_problem(program_name, bits_name, *checker.problem());
        return EXIT_FAILURE;
    }
    std::FILE* const again = spool ? spool.get() : source;
    fast_table_decoder decoder(table.entries);
    if (std::fflush(again) != 0 || std::fseek(again, 0, SEEK_SET) != 0 ||
        !decode_and_print(again, decoder, console)) {
        report_decoding_failure(program_name, bits_name, reason_of(errno));
        return EXIT_FAILURE;
    }
    std::fputc('\n', console);
    return EXIT_SUCCESS;
}

}  // namespace huffman
