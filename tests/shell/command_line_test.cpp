// SPDX-License-Identifier: MIT
// command_line_test.cpp -- the parsing of the arguments: what each option sets, and every usage
// error, before any file is opened.
#include "command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "coder_description.h"
#include "view_json.h"

namespace huffman {
namespace {

// Parses `words` (without the program's name) as `program` would.
command_line parse(const std::vector<std::string>& words, const coder_description& program) {
    // The strings live in storage and argv only points into them, so storage must be complete
    // before the first pointer is taken: a later insertion could move the strings and leave the
    // pointers dangling. The program's name goes first, where main would find it as argv[0].
    std::vector<std::string> storage = {program.name};
    storage.insert(storage.end(), words.begin(), words.end());
    std::vector<char*> argv;
    argv.reserve(storage.size() + 1);
    // The loop takes each word by reference, since a copy would die at the end of its turn and
    // leave argv pointing at freed text. The reference is not const because the parser wants
    // char*, as main's own arguments are.
    for (std::string& word : storage) {
        argv.push_back(word.data());
    }
    // The standard promises main a null argv[argc], and this keeps that promise. The null is not
    // counted: for the words -a and 2, storage holds three strings, argc is 3 and argv has four
    // entries.
    argv.push_back(nullptr);
    // The storage dies when this function returns while the callers go on reading the result, so a
    // command_line has to own its text and not point into argv.
    return parse_command_line(static_cast<int>(storage.size()), argv.data(), program);
}

// Short names for the two programs. A constexpr reference can bind only to an object with static
// storage duration, so no copy of the description is made.
constexpr const coder_description& treecoder = treecoder_program;
constexpr const coder_description& tablecoder = tablecoder_program;

// The settings as one line, to compare a whole case at once.
std::string summary_of(const command_line& line) {
    // The order of the parts below is fixed and does not follow the order of the words: -qa1 gives
    // " a1 q", with the answer before quiet. An expected string in the tables has to keep this
    // order and the leading space of each part.
    const run_settings& s = line.settings;
    std::string out = s.files.input + " -> " + s.files.encoded;
    // This shows the parser's flag and not the name: the operand - sets it, while /dev/stdin is
    // expected to come through as an ordinary path without it.
    out += s.files.input_is_stdin ? " stdin" : "";
    out += s.answer ? " a" + std::to_string(*s.answer) : "";
    // Three states: unset adds nothing, so a decode question left open reads differently from an
    // explicit no, which adds " n".
    out += s.decode ? (*s.decode ? " y" : " n") : "";
    out += s.quiet ? " q" : "";
    out += s.trace ? " trace" : "";
    // Only dot is tested for, so any other format would read as text here.
    out += s.tree ? (*s.tree == view_format::dot ? " tree=dot" : " tree=text") : "";
    out += s.letters ? (*s.letters == view_format::dot ? " letters=dot" : " letters=text") : "";
    out += s.summary ? " summary" : "";
    out += s.json ? " json" : "";
    out += s.width ? " width" + std::to_string(*s.width) : "";
    out += s.decode_with ? " decode-with=" + *s.decode_with : "";
    // One thread is the silent value, so -j 1 and no -j at all give the same line, while -j 0
    // shows as " j0".
    out += s.threads != 1 ? " j" + std::to_string(s.threads) : "";
    // Neither always nor never adds nothing, which is how the rows without a progress option read.
    out += s.progress == progress_display::always  ? " progress"
           : s.progress == progress_display::never ? " no-progress"
                                                   : "";
    return out;
}

TEST(command_line, each_option_sets_what_it_names) {
    // Each row pairs the words with the full summary, so an option that also changed some other
    // printed setting would fail its row. The name rows fix how the output is derived: only the
    // last suffix is replaced (a.b.c gives a.b.encoded.txt), and a leading dot starts no suffix
    // (.hidden gives .hidden.encoded.txt).
    const struct {
        std::vector<std::string> words;
        const char* settings;
    } cases[] = {
        {{}, "IronHeel.txt -> IronHeel.encoded.txt"},
        {{"book.txt"}, "book.txt -> book.encoded.txt"},
        {{"notes"}, "notes -> notes.encoded.txt"},
        {{"ch/one.md"}, "ch/one.md -> ch/one.encoded.txt"},
        {{"a.b.c"}, "a.b.c -> a.b.encoded.txt"},
        {{".hidden"}, ".hidden -> .hidden.encoded.txt"},
        {{"-o", "x.bits", "book.txt"}, "book.txt -> x.bits"},
        {{"book.txt", "--output=x.bits"}, "book.txt -> x.bits"},
        {{"-qa1"}, "IronHeel.txt -> IronHeel.encoded.txt a1 q"},
        {{"-a", "2", "-y"}, "IronHeel.txt -> IronHeel.encoded.txt a2 y"},
        {{"--answer", "2", "--no-decode"}, "IronHeel.txt -> IronHeel.encoded.txt a2 n"},
        {{"--ans=1", "--qui"}, "IronHeel.txt -> IronHeel.encoded.txt a1 q"},  // abbreviations
        {{"-y", "-y"}, "IronHeel.txt -> IronHeel.encoded.txt y"},
        {{"-a2", "-o", "out", "-"}, "- -> out stdin a2"},
        {{"-c"}, "- -> standard output stdin"},  // a filter, as gzip -c is
        {{"-c", "book.txt"}, "book.txt -> standard output"},
        {{"--", "-a1"}, "-a1 -> -a1.encoded.txt"},  // '--' ends the options
        {{"--tree", "--trace", "--summary"},
         "IronHeel.txt -> IronHeel.encoded.txt trace tree=text summary"},
        {{"--tree=dot", "--letters=dot"},
         "IronHeel.txt -> IronHeel.encoded.txt tree=dot letters=dot"},
        {{"--summary", "-"}, "- -> IronHeel.encoded.txt stdin summary"},  // a view writes no file
        {{"-j", "0"}, "IronHeel.txt -> IronHeel.encoded.txt j0"},
        {{"--threads=8", "--progress"}, "IronHeel.txt -> IronHeel.encoded.txt j8 progress"},
        {{"--no-progress"}, "IronHeel.txt -> IronHeel.encoded.txt no-progress"},
        {{"--trace", "--width=20"}, "IronHeel.txt -> IronHeel.encoded.txt trace width20"},
        {{"--width", "10000", "--trace"}, "IronHeel.txt -> IronHeel.encoded.txt trace width10000"},
        // The operand of --decode-with is the bits, standard input when there is none.
        {{"--decode-with=t.txt"}, "- -> IronHeel.encoded.txt stdin decode-with=t.txt"},
        {{"--decode-with", "t.txt", "b.txt"}, "b.txt -> IronHeel.encoded.txt decode-with=t.txt"},
        // A system folder holds no encoded file, but its files may be read and coded elsewhere.
        {{"/dev/stdin", "-o", "out"}, "/dev/stdin -> out"},
        {{"--tree", "/proc/version"}, "/proc/version -> /proc/version.encoded.txt tree=text"},
    };
    for (const auto& c : cases) {
        const command_line line = parse(c.words, treecoder);
        // EXPECT lets the remaining rows run after a failure. The message names the row by its
        // expected settings and adds the parser's own error, which tells why a row was refused.
        EXPECT_EQ(line.action, command_action::run) << c.settings << ": " << line.error;
        EXPECT_EQ(summary_of(line), c.settings);
    }
}

TEST(command_line, help_and_version_win_over_everything_else) {
    EXPECT_EQ(parse({"--help"}, treecoder).action, command_action::help);
    // Two operands are a usage error on their own, so this shows that the h in the bundle wins
    // over it.
    EXPECT_EQ(parse({"-qh", "book.txt", "more.txt"}, tablecoder).action, command_action::help);
    EXPECT_EQ(parse({"--version"}, tablecoder).action, command_action::version);
}

TEST(command_line, every_usage_error_names_its_problem) {
    // Several rows fix which check speaks. With - and an output but no answer, the complaint is
    // about the menu; once -a1 is given, the missing output name is reported. The widths 19 and
    // 10001 lie just outside the 20 and 10000 that the table of good cases accepts.
    const struct {
        std::vector<std::string> words;
        // The program is part of the row because the options differ: --letters is unknown to
        // tablecoder, though treecoder accepts it.
        const coder_description& program;
        const char* error;
    } cases[] = {
        {{"-x"}, treecoder, "unknown option '-x'"},
        {{"--bogus"}, treecoder, "unknown option '--bogus'"},
        {{"--bogus=3"}, treecoder, "unknown option '--bogus'"},
        {{"--letters"}, tablecoder, "unknown option '--letters'"},
        {{"--quiet", "-xq"}, treecoder, "unknown option '-x'"},  // in the middle of a bundle
        {{"-qx"}, treecoder, "unknown option '-x'"},
        {{"book.txt", "-x"}, treecoder, "unknown option '-x'"},  // after an operand
        {{"--help=3"}, treecoder, "option '--help' takes no value"},
        {{"--decode=yes"}, tablecoder, "option '--decode' takes no value"},
        {{"--t"}, treecoder, "ambiguous option '--t': --tree, --trace, --threads"},
        {{"--de"}, tablecoder, "ambiguous option '--de': --decode, --decode-with"},
        {{"-c", "-a1"},
         treecoder,
         "--stdout (-c) writes the encoded text alone and asks nothing: --answer (-a) does not "
         "apply"},
        {{"-o", "-", "-y", "book.txt"},
         tablecoder,
         "--stdout (-c) writes the encoded text alone and asks nothing: --decode (-y) or "
         "--no-decode (-n) does not apply"},
        {{"-qa"}, treecoder, "option '-a' needs a value"},
        {{"-a"}, treecoder, "option '-a' needs a value"},
        {{"--output"}, treecoder, "option '--output' needs a value"},
        {{"-a", "3"}, treecoder, "invalid answer '3': the menu has 1 and 2"},
        {{"-a", "x"}, tablecoder, "invalid answer 'x': the menu has 1 and 2"},
        {{"-a", "-1"}, tablecoder, "invalid answer '-1': the menu has 1 and 2"},
        {{"--answer=1x"}, tablecoder, "invalid answer '1x': the menu has 1 and 2"},
        {{"a.txt", "b.txt"}, treecoder, "one INPUT at most, not 'a.txt' and 'b.txt'"},
        {{"-y", "-n"}, treecoder, "--decode and --no-decode exclude each other"},
        {{"-", "-o", "x"}, treecoder, "INPUT '-' takes standard input, so the menu needs --answer"},
        {{"-a1", "-"},
         treecoder,
         "INPUT '-' has no name to derive the encoded file's from: give --output"},
        {{"--tree=svg"}, treecoder, "invalid format 'svg': choose text or dot"},
        {{"-j", "many"}, treecoder, "invalid thread count 'many': 0 to 1024"},
        {{"-j", "-2"}, treecoder, "invalid thread count '-2': 0 to 1024"},
        {{"--width=19"}, treecoder, "invalid width '19': 20 to 10000 columns"},
        {{"--width=10001"}, tablecoder, "invalid width '10001': 20 to 10000 columns"},
        {{"--width=wide"}, treecoder, "invalid width 'wide': 20 to 10000 columns"},
        {{"--decode-with=t.txt", "--summary"},
         tablecoder,
         "--decode-with prints the decoded text, not the views"},
        {{"--decode-with=t.txt", "a", "b"}, treecoder, "one INPUT at most, not 'a' and 'b'"},
        {{"--decode-with=t.txt", "-o", "out"},
         treecoder,
         "--decode-with prints the decoded text and writes no file: --output (-o) does not apply"},
        {{"-o", "/dev/stdin"},
         treecoder,
         "the encoded file cannot be standard input ('/dev/stdin'): give --output (-o) another "
         "file, or --stdout (-c)"},
        {{"--output=/proc/self/fd/0", "book.txt"},
         tablecoder,
         "the encoded file cannot be standard input ('/proc/self/fd/0'): give --output (-o) "
         "another file, or --stdout (-c)"},
        {{"/dev/stdin"},
         treecoder,
         "INPUT '/dev/stdin' is in a system folder, where its encoded file cannot go: give "
         "--output (-o) or --stdout (-c)"},
        {{"/proc/version", "-a1"},
         tablecoder,
         "INPUT '/proc/version' is in a system folder, where its encoded file cannot go: give "
         "--output (-o) or --stdout (-c)"},
    };
    for (const auto& c : cases) {
        const command_line line = parse(c.words, c.program);
        EXPECT_EQ(line.action, command_action::usage_error) << c.error;
        // The whole text is compared, so rewording a message in the parser means changing its row
        // here too.
        EXPECT_EQ(line.error, c.error);
    }
}

TEST(command_line, json_is_a_view_where_the_build_has_the_json_library) {
    const command_line line = parse({"--json"}, treecoder);
    // An ordinary if, so both branches are compiled in every build and only the one that fits the
    // build is run.
    if (json_view_built) {
        EXPECT_EQ(line.action, command_action::run) << line.error;
        EXPECT_EQ(summary_of(line), "IronHeel.txt -> IronHeel.encoded.txt json");
    } else {
        EXPECT_EQ(line.action, command_action::usage_error);
        EXPECT_EQ(line.error,
                  "--json is not in this build, which has no JSON library (nlohmann-json3-dev)");
    }
}

TEST(command_line, a_second_parse_in_one_process_starts_afresh) {
    // The first parse sets an answer and quiet, and the second must show neither. Parsing state
    // kept in globals, as getopt keeps its position, would surface here if it were not reset.
    EXPECT_EQ(summary_of(parse({"-qa1", "one.txt"}, treecoder)), "one.txt -> one.encoded.txt a1 q");
    EXPECT_EQ(summary_of(parse({"two.txt"}, treecoder)), "two.txt -> two.encoded.txt");
}

TEST(command_line, the_help_lists_the_letters_view_only_for_the_search_tree) {
    const auto usage = [](const coder_description& program) {
        char* text = nullptr;
        std::size_t size = 0;
        // The stream writes into a buffer that it allocates and grows itself, so print_usage can
        // be given a FILE* without a file on disk.
        std::FILE* const out = open_memstream(&text, &size);
        print_usage(out, program);
        // The buffer's address and size are dependable only after a flush or a close, so the close
        // must come before text and size are read.
        std::fclose(out);
        std::string result(text, size);
        // The buffer outlives the stream and belongs to the caller; the string above already holds
        // its own copy.
        std::free(text);
        return result;
    };
    EXPECT_NE(usage(treecoder).find("--letters"), std::string::npos);
    EXPECT_EQ(usage(tablecoder).find("--letters"), std::string::npos);
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the help begins with the usage line.
    EXPECT_EQ(usage(tablecoder).rfind("Usage: tablecoder [OPTION]... [INPUT]\n", 0), 0u);
}

}  // namespace
}  // namespace huffman
