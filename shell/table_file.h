// SPDX-License-Identifier: MIT
// table_file.h -- a code table's file as the tools read it: --decode-with, --check-table and
// --encode-with.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "code_table_reader.h"

namespace huffman {

// The text of the table file `name`. A line on standard error and nothing when it cannot be
// read, or is larger than any code table is.
std::optional<std::string> read_table_file(const char* program_name, const std::string& name);

// "PROGRAM: NAME: PLACE: WHAT" on standard error, the place left out when it is empty.
void report_reading_problem(const char* program_name, const std::string& name,
                            const reading_problem& problem);

// When the codes of a table that a tool takes leave room for more, says so on standard error,
// with the Kraft sum and the codes that could still be added, since a table made by hand that
// is short of a code is more often a mistake than a choice. The tool goes on all the same.
void warn_of_room(const char* program_name, const std::string& name,
                  const std::vector<code_table_entry>& entries);

}  // namespace huffman
