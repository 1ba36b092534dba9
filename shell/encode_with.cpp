// SPDX-License-Identifier: MIT
// encode_with.cpp -- reading the table, checking that it codes the text, and encoding.
#include "encode_with.h"

#include <cerrno>
#include <cinttypes>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "block_stream.h"
#include "code_table.h"
#include "coded_text.h"
#include "encoded_text.h"
#include "run_context.h"
#include "run_input.h"
#include "table_file.h"
#include "view_text.h"

#ifdef HUFFMAN_JSON_VIEW
#include <nlohmann/json.hpp>

#include "view_json.h"
#endif

namespace huffman {

namespace {

// The first entry whose code the encoding loop cannot take: it moves two codes at a time in
// slots made for the longest code of a Huffman tree of 27 leaves.
std::optional<reading_problem> too_long_code(const std::vector<code_table_entry>& entries) {
    for (const code_table_entry& entry : entries) {
        if (entry.code.size() > static_cast<std::size_t>(longest_code)) {
            return reading_problem{
                entry.place, "the code of " + symbol_name(entry.symbol) + " has " +
                                 std::to_string(entry.code.size()) + " bits; encoding takes " +
                                 std::to_string(longest_code) +
                                 " at most, as many as a Huffman code of 27 symbols needs"};
        }
    }
    return std::nullopt;
}

// Whether every character of the text counted in `input` has a code in `codes`: each symbol
// counted, and the space for the characters that counting skips, which encoding codes as one.
bool codes_the_text(const run_input& input, const code_table& codes) {
    std::uint64_t counted = 0;
    for (int position = 0; position < alphabet_size; ++position) {
        const auto count = static_cast<std::uint64_t>(input.counts.occurrence[position]);
        counted += count;
        if (count > 0 && !codes.present[position]) {
            return false;
        }
    }
    return input.size == counted || codes.present[alphabet_position(space_symbol)];
}

// What the first character of `text` without a code is, and where: "line 2, column 5: 'q' is
// coded as Q, which has no code in t.txt". Nothing when every character has one, or the text
// cannot be read (errno then tells why).
std::optional<std::string> first_uncoded(std::FILE* text, const code_table& codes,
                                         const std::string& table_name) {
    std::uint64_t line = 1;
    std::uint64_t column = 0;
    std::optional<std::string> found;
    for_each_block(text, [&](std::span<const unsigned char> block) {
        for (const unsigned char byte : block) {
            if (found) {
                return;
            }
            ++column;
            const char symbol = fold_for_encode(byte);
            if (!codes.present[alphabet_position(symbol)]) {
                const char c = static_cast<char>(byte);
                const std::string what =
                    c == symbol ? shown_character(c)
                                : shown_character(c) + " is coded as " +
                                      (symbol == space_symbol ? std::string("a space")
                                                              : std::string(1, symbol)) +
                                      ", which";
                found = "line " + std::to_string(line) + ", column " + std::to_string(column) +
                        ": " + what + " has no code in " + shown_name(table_name);
            }
            if (byte == '\n') {
                ++line;
                column = 0;
            }
        }
    });
    return found;
}

#ifdef HUFFMAN_JSON_VIEW
// The document around the encoded text, whose code characters are written into it as they come
// rather than held: everything before them, and the end.
struct document_frame {
    std::string before;
    std::string after;
};

document_frame encoding_frame(const coder_description& program,
                              const std::vector<code_table_entry>& entries, const run_input& input,
                              const code_table& codes) {
    nlohmann::ordered_json table = nlohmann::ordered_json::array();
    for (const code_table_entry& entry : entries) {
        nlohmann::ordered_json row = symbol_json(entry.symbol);
        row["code"] = entry.code;
        table.push_back(std::move(row));
    }
    const nlohmann::ordered_json document = {
        {"document", "encoding"},
        {"program", program.name},
        {"codes", table},
        {"characters", input.size},
        {"length", encoded_length(input.counts, input.size, codes)},
        {"bits", ""},
    };
    std::string text = document.dump(2);
    // The dump ends with the empty string of "bits": "\"\"\n}". The code characters go between
    // its quotes, and need no escaping.
    text.resize(text.size() - std::string("\"\n}").size());
    return {text, "\"\n}\n"};
}
#endif

}  // namespace

int run_encode_with(const run_settings& settings, const coder_description& program,
                    std::FILE* console) {
    const std::string& table_name = *settings.encode_with;
    const std::optional<std::string> table_text = read_table_file(program.name, table_name);
    if (!table_text) {
        return EXIT_FAILURE;
    }
    code_table_reading table = read_code_table(*table_text);
    if (!table.problem) {
        table.problem = too_long_code(table.entries);
    }
    if (table.problem) {
        report_reading_problem(program.name, table_name, *table.problem);
        return EXIT_FAILURE;
    }
    warn_of_room(program.name, table_name, table.entries);

    // The encoding goes to standard output as -c sends it, held to the same rules.
    run_files files = settings.files;
    files.encoded_is_stdout = true;
    files.encoded = "standard output";
    const run_context run{console, failure_report(program.name, console, true),
                          progress_display::never, false, settings.threads};
    run_input input;
    if (!count_input(files, run, input)) {
        return EXIT_FAILURE;
    }
    symbol_codes given;
    for (const code_table_entry& entry : table.entries) {
        given.code[alphabet_position(entry.symbol)] = entry.code.c_str();
    }
    coded_text coded;
    coded.counts = input.counts;
    coded.codes = table_of(given);
    if (!codes_the_text(input, coded.codes)) {
        std::FILE* const text = input.rewound();
        errno = 0;
        const std::optional<std::string> uncoded =
            text == nullptr ? std::nullopt : first_uncoded(text, coded.codes, table_name);
        if (uncoded) {
            run.report.told(input.name(), *uncoded);
        } else {
            // The counts said a symbol lacks its code, and the text read again has none: it
            // changed, or could not be read.
            run.report.told(input.name(),
                            errno != 0 ? reason_of(errno) : std::string(changed_input_reason));
        }
        return EXIT_FAILURE;
    }
#ifdef HUFFMAN_JSON_VIEW
    if (settings.json) {
        const document_frame frame = encoding_frame(program, table.entries, input, coded.codes);
        std::fputs(frame.before.c_str(), console);
        if (!write_encoded(input, coded, false, run)) {
            return EXIT_FAILURE;
        }
        std::fputs(frame.after.c_str(), console);
        return EXIT_SUCCESS;
    }
#endif
    return write_encoded(input, coded, false, run) ? EXIT_SUCCESS : EXIT_FAILURE;
}

}  // namespace huffman
