// SPDX-License-Identifier: MIT
// views_charset_test.cpp -- the text views of both programs drawn in UTF-8 or in ASCII, as the
// locale's character set or --ascii asks, at the same widths; the dot graphs and the JSON
// document the same either way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "program_runner.h"
#include "test_files.h"
#include "test_texts.h"
#include "view_json.h"

namespace {

const std::string treecoder = TREECODER_PATH;
const std::string tablecoder = TABLECODER_PATH;

bool every_byte_is_ascii(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The UTF-8 drawing with each of its characters outside ASCII replaced by the ASCII drawing's:
// what the ASCII drawing must be, the two sets lining up piece for piece.
std::string in_ascii(std::string text) {
    const std::pair<const char*, const char*> replaced[] = {
        {"├─", "|-"}, {"└─", "`-"}, {"─", "-"}, {"│", "|"}, {"Σ", "sum"}, {"×", "x"}, {"≠", "!="}};
    for (const auto& [from, to] : replaced) {
        for (std::size_t at; (at = text.find(from)) != std::string::npos;) {
            text.replace(at, std::strlen(from), to);
        }
    }
    return text;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

// The environment of a run: its LC_ALL, or with none the other variables that name a locale.
struct locale_setting {
    const char* name;
    std::optional<std::string> lc_all;
    std::vector<std::pair<std::string, std::optional<std::string>>> others;
};

class views_charset : public in_scratch_dir {
  protected:
    void SetUp() override {
        in_scratch_dir::SetUp();
        write_file(dir() / "input.txt", sample_text());
    }

    // The standard output of a views run on the sample, which must succeed with nothing on
    // standard error.
    std::string view(const std::string& program, std::vector<std::string> arguments,
                     const locale_setting& locale) {
        run_setup setup;
        arguments.emplace_back("input.txt");
        setup.arguments = arguments;
        setup.locale = locale.lc_all;
        setup.environment = locale.others;
        if (!locale.lc_all) {
            setup.environment.emplace_back("LC_ALL", std::nullopt);
        }
        const program_run run = run_program(program, dir(), setup);
        EXPECT_EQ(run.status, 0) << locale.name;
        EXPECT_EQ(run.errors, "") << locale.name;
        return run.output;
    }
};

const locale_setting utf8_locale = {"LC_ALL=C.UTF-8", "C.UTF-8", {}};
// Every locale whose character set is ASCII, named by each variable that can name it.
const locale_setting ascii_locales[] = {
    {"LC_ALL=C", "C", {}},
    {"LC_ALL=POSIX", "POSIX", {}},
    {"LC_CTYPE=C, LANG=C.UTF-8", std::nullopt, {{"LC_CTYPE", "C"}, {"LANG", "C.UTF-8"}}},
    {"LANG=C alone", std::nullopt, {{"LC_CTYPE", std::nullopt}, {"LANG", "C"}}},
};

std::vector<std::pair<std::string, std::string>> text_views() {
    return {{treecoder, "--tree"},    {tablecoder, "--tree"},    {treecoder, "--letters"},
            {treecoder, "--summary"}, {tablecoder, "--summary"}, {treecoder, "--trace"},
            {tablecoder, "--trace"}};
}

TEST_F(views_charset, an_ascii_locale_or_the_option_draws_every_text_view_in_ascii) {
    for (const auto& [program, option] : text_views()) {
        const std::string what = program + " " + option;
        const std::string utf8 = view(program, {option}, utf8_locale);
        const std::string ascii = view(program, {option, "--ascii"}, utf8_locale);
        EXPECT_EQ(ascii, in_ascii(utf8)) << what;
        EXPECT_TRUE(every_byte_is_ascii(ascii)) << what;
        // The trace draws nothing outside ASCII; the others do, in a UTF-8 locale.
        EXPECT_EQ(every_byte_is_ascii(utf8), option == "--trace") << what;
        for (const locale_setting& locale : ascii_locales) {
            EXPECT_EQ(view(program, {option}, locale), ascii) << what << " under " << locale.name;
            EXPECT_EQ(view(program, {option, "--ascii"}, locale), ascii)
                << what << " under " << locale.name;
        }
    }
    // LC_CTYPE wins over LANG, as it does for any program.
    EXPECT_EQ(
        view(treecoder, {"--tree"},
             {"LC_CTYPE=C.UTF-8, LANG=C", std::nullopt, {{"LC_CTYPE", "C.UTF-8"}, {"LANG", "C"}}}),
        view(treecoder, {"--tree"}, utf8_locale));
}

TEST_F(views_charset, the_graphs_and_the_json_document_are_the_same_in_either_set) {
    std::vector<std::vector<std::string>> asked = {{"--tree=dot"}, {"--letters=dot"}};
    if (huffman::json_view_built) {
        asked.push_back({"--json"});
        asked.push_back({"--json", "--tree", "--summary"});
    }
    for (const std::vector<std::string>& arguments : asked) {
        const std::string utf8 = view(treecoder, arguments, utf8_locale);
        std::vector<std::string> with_option = arguments;
        with_option.emplace_back("--ascii");
        EXPECT_EQ(view(treecoder, with_option, utf8_locale), utf8) << arguments[0];
        EXPECT_EQ(view(treecoder, arguments, ascii_locales[0]), utf8) << arguments[0];
    }
}

// A byte is a column in ASCII: no line is longer than the width; the drawings' lines take the
// columns of their UTF-8 twins, so that the width cuts both at the same places, while the
// summary's signs are longer in ASCII ("sum" for a sigma) and wrap on their own.
TEST_F(views_charset, no_ascii_line_is_wider_than_asked) {
    for (const auto& [program, option] : text_views()) {
        for (const int width : {40, 50}) {
            const std::vector<std::string> arguments = {option, "--width=" + std::to_string(width)};
            const std::string what = program + " " + option + " at " + std::to_string(width);
            const std::string ascii = view(program, arguments, ascii_locales[0]);
            if (option != "--summary") {
                EXPECT_EQ(ascii, in_ascii(view(program, arguments, utf8_locale))) << what;
            }
            for (const std::string& line : lines_of(ascii)) {
                EXPECT_LE(line.size(), static_cast<std::size_t>(width)) << what << "\n" << line;
            }
            // The width cut the drawing, or wrapped the trace: the check has lines to hold.
            EXPECT_GT(lines_of(ascii).size(),
                      lines_of(view(program, {option, "--width=10000"}, ascii_locales[0])).size())
                << what;
        }
    }
}

}  // namespace
