// SPDX-License-Identifier: MIT
// failure_report.cpp -- the failure messages and the quoting of names in them.
#include "failure_report.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

namespace huffman {

std::string shown_name(const std::string& name) {
    bool plain = true;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        // The cast matters where char is signed: a UTF-8 byte such as 0xc3 would otherwise be
        // negative, compare below 0x20 and force quoting. Bytes from 0x80 up count as plain.
        plain = plain && byte >= 0x20 && byte != 0x7f;
    }
    if (plain) {
        return name;
    }
    std::string quoted = "$'";
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        // These two are escaped only inside the quoted form; a name such as it's, with no control
        // character, has already been returned unchanged.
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
            // Always three digits, so that a digit following in the name is not read as part of
            // the escape: byte 0x1b and then '7' gives \0337, read back as \033 and 7.
            std::snprintf(octal, sizeof octal, "\\%03o", byte);
            quoted += octal;
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

void failure_report::file_failed(const std::string& name, const std::string& reason) const {
    if (!quiet_) {
        std::fprintf(console_, "Failed to %s\n", shown_name(name).c_str());
        std::fflush(console_);  // before the reason, so that a terminal shows them in order
    }
    told(name, reason);
}

void failure_report::told(const std::string& name, const std::string& what) const {
    std::fprintf(stderr, "%s: %s: %s\n", program_name_, shown_name(name).c_str(), what.c_str());
}

void failure_report::hint(const std::string& advice) const {
    std::fprintf(stderr, "%s: %s; see '%s --help'\n", program_name_, advice.c_str(), program_name_);
}

// The text may lie in storage that a later strerror call overwrites, so use or copy it before
// then.
const char* reason_of(int error) { return std::strerror(error != 0 ? error : EIO); }

void report_stream_failure(const char* program_name, const stream_failure& failure) {
    const std::string line = std::string(program_name) + ": " + failure.what + ": " +
                             std::strerror(failure.error) + "\n";
    // Standard error is unbuffered: the line goes out in one write.
    std::fputs(line.c_str(), stderr);
}

int report_system_failure(const char* program_name, const std::exception& failure) {
    // Buffered dialogue goes out first, so that the reason follows it on a terminal.
    std::fflush(stdout);
    // The pointer form of the cast yields nullptr for other exceptions instead of throwing. An
    // allocation failure, derived types included, gets the system's ENOMEM text, since its what()
    // is only a library-chosen string.
    const char* const reason = dynamic_cast<const std::bad_alloc*>(&failure) != nullptr
                                   ? std::strerror(ENOMEM)
                                   : failure.what();
    std::fprintf(stderr, "%s: %s\n", program_name, reason);
    return EXIT_FAILURE;
}

}  // namespace huffman
