// SPDX-License-Identifier: MIT
// failure_report.h -- how a run tells what failed: every failure message of the programs.
//
// A file that could not be read or written is told twice, as the programs have always told it
// and as a script wants it: the dialogue's line "Failed to NAME" on standard output (left out
// when the run is quiet, since standard output then carries results only), and one line
// "PROGRAM: NAME: REASON" on standard error. Every other failure is that one line on standard
// error alone. A name that holds a control character is quoted, so that each message stays one
// line and the name can be pasted back into a shell.
#pragma once

#include <cstdio>
#include <exception>
#include <string>

#include "standard_streams.h"

namespace huffman {

// A name as one line of a message can hold it: as given, unless it holds a control character,
// a line end among them; then quoted as a shell's $'...' reads it back.
std::string shown_name(const std::string& name);

class failure_report {
  public:
    // `console` is where the dialogue goes; `quiet` leaves the dialogue's line out.
    failure_report(const char* program_name, std::FILE* console, bool quiet)
        : program_name_(program_name), console_(console), quiet_(quiet) {}

    const char* program_name() const { return program_name_; }

    // A file of the run that could not be read or written: "Failed to NAME", then
    // "PROGRAM: NAME: REASON".
    void file_failed(const std::string& name, const std::string& reason) const;

    // A failure that the dialogue has no line for: "PROGRAM: NAME: WHAT" alone.
    void told(const std::string& name, const std::string& what) const;

    // A line after a failure that says what to do about it: "PROGRAM: ADVICE; see 'PROGRAM
    // --help'", on standard error, so that standard output stays as it always was.
    void hint(const std::string& advice) const;

  private:
    const char* program_name_;
    std::FILE* console_;
    bool quiet_;
};

// The reason of an errno value, EIO standing in for a failure that gave none.
const char* reason_of(int error);

// "PROGRAM: write error on standard output: REASON" on standard error.
void report_stream_failure(const char* program_name, const stream_failure& failure);

// "PROGRAM: REASON" on standard error for what ends a run from outside any of its files: the
// memory it could not have, a thread it could not start. Returns the status 1.
int report_system_failure(const char* program_name, const std::exception& failure);

}  // namespace huffman
