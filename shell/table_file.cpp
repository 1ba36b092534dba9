// SPDX-License-Identifier: MIT
// table_file.cpp -- reading a code table's file, and telling what is wrong with it.
#include "table_file.h"

#include <cerrno>
#include <cstdio>

#include "block_stream.h"
#include "failure_report.h"
#include "kraft_sum.h"

namespace huffman {

namespace {

// A real code table, even the --json document of a long text with every view, is a few hundred
// KiB at most; a file past this is no table, and reading on would only fill the memory (a table
// from /dev/zero, say).
constexpr std::size_t most_table_bytes = std::size_t{4} << 20;

void tell(const char* program_name, const std::string& name, const std::string& what) {
    failure_report(program_name, stdout, true).told(name, what);
}

}  // namespace

std::optional<std::string> read_table_file(const char* program_name, const std::string& name) {
    errno = 0;
    const unique_file opened(std::fopen(name.c_str(), "re"));
    if (!opened) {
        tell(program_name, name, reason_of(errno));
        return std::nullopt;
    }
    std::string text;
    char block[1 << 16];
    for (std::size_t got; text.size() <= most_table_bytes &&
                          (got = std::fread(block, 1, sizeof block, opened.get())) > 0;) {
        text.append(block, got);
    }
    if (std::ferror(opened.get()) != 0) {
        tell(program_name, name, reason_of(errno));
        return std::nullopt;
    }
    if (text.size() > most_table_bytes) {
        tell(program_name, name,
             "larger than " + std::to_string(most_table_bytes >> 20) +
                 " MiB, which no code table is");
        return std::nullopt;
    }
    return text;
}

void report_reading_problem(const char* program_name, const std::string& name,
                            const reading_problem& problem) {
    tell(program_name, name,
         problem.place.empty() ? problem.what : problem.place + ": " + problem.what);
}

void warn_of_room(const char* program_name, const std::string& name,
                  const std::vector<code_table_entry>& entries) {
    const kraft_sum sum = kraft_sum_of(entries);
    if (sum.compared_to_one >= 0) {
        return;
    }
    std::string room;
    for (const std::string& code : codes_to_add(entries)) {
        room.append(room.empty() ? "" : ", ").append(code);
    }
    tell(program_name, name,
         "warning: the codes are not complete, their Kraft sum is " + sum.text() +
             ", below 1: these could still be added: " + room);
}

}  // namespace huffman
