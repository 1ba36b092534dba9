// SPDX-License-Identifier: MIT
// code_table_reader.cpp -- reading a code table and decoding bits with it.
#include "code_table_reader.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "alphabet.h"

#ifdef HUFFMAN_JSON_VIEW
#include <nlohmann/json.hpp>
#endif

namespace huffman {

namespace {

// Only capitals and the space pass, so a lowercase letter in a table is refused as unknown and not
// folded.
bool is_symbol(char c) { return c == space_symbol || (c >= 'A' && c <= 'Z'); }

std::string shown_symbol(char symbol) {
    return symbol == space_symbol ? std::string("the space") : std::string(1, symbol);
}

// A character as a message can show it, named where a beginner would not know it by its code.
std::string shown_character(char c) {
    if (c >= ' ' && c <= '~') {
        return std::string("'") + c + "'";
    }
    if (c == '\r') {
        return "a carriage return (as a Windows line end has)";
    }
    if (c == '\n') {
        return "a line end";
    }
    if (c == '\t') {
        return "a tab";
    }
    if (c == '\0') {
        return "a NUL byte";
    }
    // Where char is signed, a byte such as 0xe9 would reach the format as a negative int and print
    // as ffffffe9. The unsigned value keeps it to two hex digits and makes the test against 0x80
    // work.
    const auto byte = static_cast<unsigned char>(c);
    char escaped[48];
    std::snprintf(escaped, sizeof escaped,
                  byte < 0x80 ? "a control character (\\x%02x)" : "the byte \\x%02x (not ASCII)",
                  byte);
    return escaped;
}

// Returns the complaint, or nothing when the code is good. An empty code passes, since the table
// of a text with a single symbol has one.
std::optional<std::string> code_problem(const std::string& code) {
    for (const char c : code) {
        if (c != '0' && c != '1') {
            return "code '" + code + "' holds " + shown_character(c) + ", not only 0 and 1";
        }
    }
    return std::nullopt;
}

// One line of the statistics table ("E      69     431       0.1136    2      011"), or of the
// short form ("E 011", "space 00"). Fills `entry` or tells what is wrong.
std::optional<std::string> read_row(const std::string& line, code_table_entry& entry) {
    int ascii = 0;
    long long count = 0;
    double frequency = 0;
    int order = 0;
    int used = 0;
    char code[128] = {};
    // The scan starts after the first character because that character is the symbol, which may
    // itself be a blank that sscanf would skip. %n is not counted in the result, so 4 means all
    // four numbers were read. The short row "E 011" yields just one number here and falls through
    // to the second form below.
    if (line.size() > 1 && std::sscanf(line.c_str() + 1, " %d %lld %lf %d%n", &ascii, &count,
                                       &frequency, &order, &used) == 4) {
        // The range is checked before the cast to char, which could otherwise narrow a number such
        // as 325 (256 + 69) to 'E'.
        if (ascii < 0 || ascii > 127 || !is_symbol(static_cast<char>(ascii))) {
            return "unknown symbol: ASCII " + std::to_string(ascii);
        }
        if (line[0] != static_cast<char>(ascii)) {
            return "the symbol " + shown_character(line[0]) + " is not that of ASCII " +
                   std::to_string(ascii);
        }
        // The rest of the row is the code, or nothing. With no code the scan returns something
        // other than 1, `code` stays empty and the row is taken with the empty code. A code longer
        // than 127 digits leaves its tail unread, and that tail is then refused as extra text.
        const char* const rest = line.c_str() + 1 + used;
        int code_used = 0;
        if (std::sscanf(rest, " %127s%n", code, &code_used) == 1 &&
            rest[static_cast<std::size_t>(code_used) + std::strspn(rest + code_used, " \t\r")] !=
                '\0') {
            return "more than a code after the order";
        }
        entry.symbol = static_cast<char>(ascii);
        entry.code = code;
        return code_problem(entry.code);
    }
    char name[16] = {};
    int name_used = 0;
    // The short form needs both fields, so it cannot give an empty code: "E" alone is no row. Only
    // blanks or a carriage return may follow the code, which lets lines with Windows ends through.
    if (std::sscanf(line.c_str(), " %15s %127s%n", name, code, &name_used) == 2 &&
        line[static_cast<std::size_t>(name_used) +
             std::strspn(line.c_str() + name_used, " \t\r")] == '\0') {
        const std::string symbol = name;
        if (symbol == "space") {
            entry.symbol = space_symbol;
        } else if (symbol.size() == 1 && is_symbol(symbol[0]) && symbol[0] != space_symbol) {
            entry.symbol = symbol[0];
        } else {
            return "unknown symbol '" + symbol + "'";
        }
        entry.code = code;
        return code_problem(entry.code);
    }
    return "not a row of a code table";
}

// The lines of a run's output around its table: blank lines, the header (after the menu's
// question, when the run asked it), the progress lines, which end in "...", and the rate.
bool skipped_line(const std::string& line) {
    return line.find_first_not_of(" \t\r") == std::string::npos ||
           line.find("Letter ASCII ") != std::string::npos || line.ends_with("...") ||
           line.starts_with("Compression rate: ");
}

void read_text_table(const std::string& text, code_table_reading& reading) {
    std::istringstream lines(text);
    std::string line;
    // Skipped lines are counted too, so the place in a message matches the line number of the text
    // as given.
    for (int number = 1; std::getline(lines, line); ++number) {
        if (skipped_line(line)) {
            continue;
        }
        code_table_entry entry;
        entry.place = "line " + std::to_string(number);
        // The first bad row ends the reading. Rows already read stay in the entries, so a caller
        // has to look at the problem before using them.
        if (const std::optional<std::string> what = read_row(line, entry)) {
            reading.problem = reading_problem{entry.place, *what};
            return;
        }
        reading.entries.push_back(std::move(entry));
    }
}

#ifdef HUFFMAN_JSON_VIEW
void read_json_table(const std::string& text, code_table_reading& reading) {
    // With the last argument false, malformed JSON comes back as a discarded value instead of an
    // exception. The tests after it run from outer to inner, because operator[] on a const object
    // requires that the key exists.
    const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object() || !document.contains("table") ||
        !document["table"].is_array()) {
        reading.problem = reading_problem{"", "not a JSON document with a \"table\" array"};
        return;
    }
    int number = 0;
    for (const nlohmann::json& row : document["table"]) {
        code_table_entry entry;
        entry.place = "entry " + std::to_string(++number);
        if (!row.is_object() || !row.contains("symbol") || !row["symbol"].is_string() ||
            !row.contains("code") || !row["code"].is_string()) {
            reading.problem = reading_problem{entry.place, "no \"symbol\" and \"code\" strings"};
            return;
        }
        const std::string symbol = row["symbol"];
        // Here the space is written as the one character itself; the word "space" of the short
        // text form is five characters long and is refused.
        if (symbol.size() != 1 || !is_symbol(symbol[0])) {
            reading.problem = reading_problem{entry.place, "unknown symbol \"" + symbol + "\""};
            return;
        }
        entry.symbol = symbol[0];
        entry.code = row["code"];
        if (const std::optional<std::string> what = code_problem(entry.code)) {
            reading.problem = reading_problem{entry.place, *what};
            return;
        }
        reading.entries.push_back(std::move(entry));
    }
}
#else
void read_json_table(const std::string&, code_table_reading& reading) {
    reading.problem =
        reading_problem{"", "a JSON table, which this build cannot read (it has no JSON library)"};
}
#endif

// The first entry that repeats a symbol or whose code begins, or is begun by, an earlier one.
std::optional<reading_problem> table_problem(const std::vector<code_table_entry>& entries) {
    // Compares each entry with all earlier ones. That stays cheap for a table of any length: there
    // are just 27 symbols, so a repeat is found by the 28th entry at the latest.
    if (entries.empty()) {
        return reading_problem{"", "no codes"};
    }
    for (std::size_t later = 1; later < entries.size(); ++later) {
        const code_table_entry& b = entries[later];
        for (std::size_t earlier = 0; earlier < later; ++earlier) {
            const code_table_entry& a = entries[earlier];
            if (a.symbol == b.symbol) {
                return reading_problem{
                    b.place, shown_symbol(b.symbol) + " is given twice (" + a.place + " too)"};
            }
            // Equal codes begin each other, so they are caught before the prefix test to get a
            // message of their own.
            if (a.code == b.code) {
                return reading_problem{b.place, "not a prefix code: " + shown_symbol(b.symbol) +
                                                    " has the code '" + b.code + "' of " +
                                                    shown_symbol(a.symbol) + " (" + a.place + ")"};
            }
            // Either entry may be the shorter: "01" clashes with "011" in both orders. The empty
            // code begins every other code, so it is accepted only in a table of one entry.
            const bool a_first = b.code.starts_with(a.code);
            if (a_first || a.code.starts_with(b.code)) {
                const code_table_entry& shorter = a_first ? a : b;
                const code_table_entry& longer = a_first ? b : a;
                return reading_problem{
                    b.place, "not a prefix code: '" + shorter.code + "' of " +
                                 shown_symbol(shorter.symbol) + " begins '" + longer.code +
                                 "' of " + shown_symbol(longer.symbol) + " (" + a.place + ")"};
            }
        }
    }
    return std::nullopt;
}

}  // namespace

code_table_reading read_code_table(const std::string& text) {
    code_table_reading reading;
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    // No text row can begin with '{', as it is no symbol, so that one character decides the
    // format. Blank input goes to the text reader, gives no entries and ends as "no codes".
    if (first != std::string::npos && text[first] == '{') {
        read_json_table(text, reading);
    } else {
        read_text_table(text, reading);
    }
    // A problem from the reader is kept: the entries are then incomplete, and checking them
    // against each other could replace the real cause.
    if (!reading.problem) {
        reading.problem = table_problem(reading.entries);
    }
    return reading;
}

namespace {

// Both positions count from 1 and are included in the range.
std::string bits_place(std::uint64_t first, std::uint64_t last) {
    return first == last ? "bit " + std::to_string(first)
                         : "bits " + std::to_string(first) + " to " + std::to_string(last);
}

}  // namespace

table_decoder::table_decoder(const std::vector<code_table_entry>& entries,
                             std::uint64_t bits_before)
    : table_decoder(entries) {
    // The tree is already built by the other constructor. Both fields must move together: with 8
    // bits before, the first code starts at bit 9, and a code start left at 0 would make a message
    // say "bits 1 to 9".
    position_ = bits_before;
    code_start_ = bits_before;
}

// Walks each code from the root and adds the nodes it lacks: "011" alone makes nodes 1, 2 and 3,
// and node 3 gets the symbol. It relies on a checked prefix code, since a repeated code would
// silently overwrite the symbol of the earlier one.
table_decoder::table_decoder(const std::vector<code_table_entry>& entries) {
    for (const code_table_entry& entry : entries) {
        std::size_t at = 0;
        for (const char bit : entry.code) {
            const std::size_t side = bit == '1' ? 1 : 0;
            if (nodes_[at].child[side] < 0) {
                // The new node's index is the size before it is appended. Nodes are addressed by
                // index throughout because emplace_back may move the vector's storage.
                nodes_[at].child[side] = static_cast<int>(nodes_.size());
                nodes_.emplace_back();
            }
            at = static_cast<std::size_t>(nodes_[at].child[side]);
        }
        nodes_[at].symbol = entry.symbol;
    }
}

// All progress is kept in members, so a code or a "\r\n" may be split between two blocks.
bool table_decoder::take(std::span<const char> bits, std::string* text) {
    for (const char c : bits) {
        if (problem_) {
            return false;
        }
        ++position_;
        // The bits may end in one line end, "\n" or "\r\n": nothing may follow it, and a
        // carriage return only comes right before its line feed.
        const bool line_feed = c == '\n' && !line_ended_;
        const bool carriage_return = c == '\r' && line_end_length_ == 0;
        if (line_ended_ || (line_end_length_ == 1 && !line_feed) ||
            (c != '0' && c != '1' && !line_feed && !carriage_return)) {
            // After a line end, the line end itself is the fault: it was not the last.
            const bool after_line_end = line_end_length_ > 0;
            const char shown = line_ended_ ? '\n' : after_line_end ? '\r' : c;
            // The position has already moved past the line end by one, so it is taken back: in
            // "01\n1" the fault shows at the fourth character but is told as bit 3, the line feed.
            const std::uint64_t where = position_ - static_cast<std::uint64_t>(after_line_end);
            problem_ = reading_problem{"bit " + std::to_string(where),
                                       shown_character(shown) + " is neither 0 nor 1"};
            return false;
        }
        // A line end does not move in the tree. If it comes in the middle of a code, finish()
        // finds that out.
        if (line_feed || carriage_return) {
            ++line_end_length_;
            line_ended_ = line_feed;
            continue;
        }
        // Added before the lookup so that the message includes the bit that failed. With only the
        // codes 00 and 01, the bits "011" decode one symbol, then fail at bit 3 with '1'.
        code_so_far_ += c;
        const int next = nodes_[static_cast<std::size_t>(at_)].child[c == '1' ? 1 : 0];
        if (next < 0) {
            problem_ = reading_problem{bits_place(code_start_ + 1, position_),
                                       "'" + code_so_far_ + "' begins no code of the table"};
            return false;
        }
        at_ = next;
        // In a prefix code a node with a symbol has no children, so the symbol is complete and the
        // next bit starts again at the root. The root's own symbol, set by an empty code, is not
        // looked at here; with such a table any bit is a problem.
        if (const char symbol = nodes_[static_cast<std::size_t>(at_)].symbol; symbol != 0) {
            if (text != nullptr) {
                *text += symbol;
            }
            at_ = 0;
            code_start_ = position_;
            code_so_far_.clear();
        }
    }
    return !problem_;
}

bool table_decoder::finish() {
    // take() lets a carriage return through in the hope of a line feed in a later block. Only the
    // end of the bits shows that none came.
    if (!problem_ && line_end_length_ > 0 && !line_ended_) {
        problem_ = reading_problem{"bit " + std::to_string(position_),
                                   shown_character('\r') + " is neither 0 nor 1"};
    }
    if (!problem_ && at_ != 0) {
        // The position also counts the line end, which is no part of the unfinished code. With the
        // codes 00 and 01, "010\n" has position 4, but the place told is bit 3.
        const std::uint64_t end = position_ - static_cast<std::uint64_t>(line_end_length_);
        problem_ = reading_problem{bits_place(code_start_ + 1, end),
                                   "the bits end inside a code, after '" + code_so_far_ + "'"};
    }
    return !problem_;
}

bits_decoding decode_with_table(const std::vector<code_table_entry>& entries,
                                const std::string& bits) {
    table_decoder decoder(entries);
    bits_decoding decoding;
    // finish() runs only if take() succeeded, and either one leaves the problem in the decoder.
    // Empty bits give an empty text and no problem.
    if (!decoder.take(bits, &decoding.text) || !decoder.finish()) {
        decoding.problem = decoder.problem();
    }
    return decoding;
}

}  // namespace huffman
