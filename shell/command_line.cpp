// SPDX-License-Identifier: MIT
// command_line.cpp -- parsing the arguments with getopt_long, and the usage text.
//
// getopt_long is POSIX's parser with the GNU extensions, in every C library the programs are
// built with; it needs no package and gives users exactly the conventions of the tools they
// know. Its own messages are turned off (opterr) so that every usage error reads the same.
#include "command_line.h"

#include <getopt.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "coder_description.h"
#include "output_target.h"
#include "thread_policy.h"
#include "version.h"
#include "view_json.h"

namespace huffman {

namespace {

// The values getopt_long gives for the long options that have no short form.
enum long_only : int {
    // Numbering starts at 256, above any character, so a long-only option cannot be mistaken for a
    // letter that getopt_long returns for a short one. The rest count up from it: tree_option is
    // 257, decode_with_option 265. None is 0, which refused_option relies on when it reads optopt.
    version_option = 256,
    tree_option,
    letters_option,
    trace_option,
    summary_option,
    progress_option,
    no_progress_option,
    json_option,
    width_option,
    decode_with_option,
};

// A view narrower than this could not hold a node's name and count beside one branch; one
// wider than this is no terminal's.
constexpr long least_width = 20;
constexpr long most_width = 10000;

// The colon after o, a and j marks an option that takes a value, and the rest of the word serves
// as that value: -qa1 is q, then a with "1". A letter added here needs a case in take_option, and
// a row in long_options if it is to have a long name too.
constexpr char short_options[] = ":o:a:ynqhj:c";  // ':' first: a missing value is told apart

// Builds the table that getopt_long scans. With a null third field, the call returns the fourth,
// so a long option and its short letter reach the same case of take_option. The caller must keep
// the vector alive for the whole scan.
std::vector<option> long_options(const coder_description& program) {
    std::vector<option> options = {
        {"output", required_argument, nullptr, 'o'},
        {"stdout", no_argument, nullptr, 'c'},
        {"answer", required_argument, nullptr, 'a'},
        {"decode", no_argument, nullptr, 'y'},
        {"no-decode", no_argument, nullptr, 'n'},
        {"quiet", no_argument, nullptr, 'q'},
        {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, version_option},
        {"tree", optional_argument, nullptr, tree_option},
        {"trace", no_argument, nullptr, trace_option},
        {"summary", no_argument, nullptr, summary_option},
        {"threads", required_argument, nullptr, 'j'},
        {"progress", no_argument, nullptr, progress_option},
        {"no-progress", no_argument, nullptr, no_progress_option},
        {"json", no_argument, nullptr, json_option},
        {"width", required_argument, nullptr, width_option},
        {"decode-with", required_argument, nullptr, decode_with_option},
    };
    // Without this row --letters is refused as an unknown option, so a program whose store is no
    // tree needs no check of its own further on.
    if (program.letter_view) {
        options.push_back({"letters", optional_argument, nullptr, letters_option});
    }
    // getopt_long is given no length: it stops at this row of zeros, which must stay last. Its
    // null name is why refused_option tests known.name before comparing.
    options.push_back({nullptr, 0, nullptr, 0});
    return options;
}

// A null name is what --tree gives without a value, and stands for text. An optional value counts
// only when attached with '=': in "--tree dot" the word dot is an operand, taken as INPUT.
std::optional<view_format> format_named(const char* name) {
    if (name == nullptr || std::strcmp(name, "text") == 0) {
        return view_format::text;
    }
    if (std::strcmp(name, "dot") == 0) {
        return view_format::dot;
    }
    return std::nullopt;
}

// A whole decimal number from `low` to `high`, and nothing else.
std::optional<long> number_in(const char* text, long low, long high) {
    // strtol would skip leading blanks and accept a sign, so the first character must be a digit.
    // This turns away "+2", " 2" and "-1", and also the empty text, whose first character is the
    // terminating zero.
    if (text == nullptr || *text < '0' || *text > '9') {
        return std::nullopt;
    }
    char* end = nullptr;
    // strtol reports overflow through errno and leaves it alone on success, so an older error has
    // to be cleared or it would condemn a good number.
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    // end points at the first character that is not part of the number, so "12k" stops at k and is
    // refused. Leading zeros pass: "007" is 7. Both limits are included.
    if (errno != 0 || *end != '\0' || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

// The word that getopt_long was reading when it stopped at a problem: it reads from argv[at]
// on (at is optind before the call, which stays on a bundle of short options until its last
// letter), passing over the operands that it moves to the end.
const char* word_in_question(int argc, char* argv[], int at) {
    // optind is 0 before the first call, hence the lower bound of 1, which skips the program's
    // name. A lone "-" is an operand, standard input, and is passed over: in "- -x" the word found
    // is "-x".
    for (int k = std::max(at, 1); k < argc; ++k) {
        if (argv[k][0] == '-' && argv[k][1] != '\0') {
            return argv[k];
        }
    }
    return "";
}

// What is wrong with the option that getopt_long refused (`choice` '?' or ':'), in a few
// words naming it as the user wrote it.
std::string refused_option(int choice, const char* word, const std::vector<option>& options) {
    // For a short option the word may be a bundle of which one letter is wrong, so the name comes
    // from optopt: "-qz" is reported as '-z'.
    if (std::strncmp(word, "--", 2) != 0) {
        const std::string name = std::string("-") + static_cast<char>(optopt);
        return choice == ':' ? "option '" + name + "' needs a value"
                             : "unknown option '" + name + "'";
    }
    // The name ends at '=', so that the message shows the option without its value: "--quiet=1" is
    // reported as '--quiet'.
    const char* const equals = std::strchr(word, '=');
    const std::string name = equals != nullptr ? std::string(word, equals) : std::string(word);
    if (choice == ':') {
        return "option '" + name + "' needs a value";
    }
    // getopt_long leaves the option's own value in optopt when it knew the name, and 0 when the
    // name matched nothing or too much. This test must therefore come before the search below,
    // which is for names that were not settled.
    if (optopt != 0) {  // a known option that takes no value was given one
        return "option '" + name + "' takes no value";
    }
    // getopt_long gives the same '?' for an unknown name and an ambiguous one, so the prefix
    // search is repeated here to tell them apart. "--dec" fits two rows and gives "ambiguous
    // option '--dec': --decode, --decode-with"; "--colour" fits none and is unknown.
    std::string candidates;
    int matches = 0;
    for (const option& known : options) {
        if (known.name != nullptr &&
            std::strncmp(known.name, name.c_str() + 2, name.size() - 2) == 0) {
            candidates += (matches++ == 0 ? "--" : ", --") + std::string(known.name);
        }
    }
    if (matches > 1) {
        return "ambiguous option '" + name + "': " + candidates;
    }
    return "unknown option '" + name + "'";
}

// Starts from a fresh command_line, so the settings gathered before the error are dropped and the
// caller gets the defaults beside the message.
command_line usage_error(std::string what) {
    command_line line;
    line.action = command_action::usage_error;
    line.error = std::move(what);
    return line;
}

// Sets what one option asks for; returns the usage error it makes, or nothing.
std::optional<std::string> take_option(int choice, const char* value, run_settings& settings) {
    // value is getopt_long's optarg: non-null for options that require a value, null for those
    // that take none, and possibly null for --tree and --letters. A case may use it only as its
    // row in long_options allows.
    switch (choice) {
        case 'o':
            // '-' is standard output, as for INPUT it is standard input.
            settings.files.encoded_is_stdout = std::strcmp(value, "-") == 0;
            // This reads the flag set just above, so the two assignments must stay in this order.
            // Both are rewritten each time, so the last of several -o and -c wins.
            settings.files.encoded = settings.files.encoded_is_stdout ? "standard output" : value;
            return std::nullopt;
        case 'c':
            settings.files.encoded_is_stdout = true;
            settings.files.encoded = "standard output";
            return std::nullopt;
        case 'a': {
            const std::optional<long> answer = number_in(value, 1, 2);
            if (!answer) {
                return "invalid answer '" + std::string(value) + "': the menu has 1 and 2";
            }
            settings.answer = static_cast<std::int32_t>(*answer);
            return std::nullopt;
        }
        case 'y':
        case 'n':
            // decode is unset until one of the two is given, so a repeated -y passes while -y
            // followed by -n is refused, in either order.
            if (settings.decode && *settings.decode != (choice == 'y')) {
                return "--decode and --no-decode exclude each other";
            }
            settings.decode = choice == 'y';
            return std::nullopt;
        case 'q':
            settings.quiet = true;
            return std::nullopt;
        case tree_option:
        case letters_option: {
            const std::optional<view_format> format = format_named(value);
            // Only a non-null value can fail, since format_named takes null as text; building a
            // string from value in the message relies on that.
            if (!format) {
                return "invalid format '" + std::string(value) + "': choose text or dot";
            }
            (choice == tree_option ? settings.tree : settings.letters) = format;
            return std::nullopt;
        }
        case trace_option:
            settings.trace = true;
            return std::nullopt;
        case summary_option:
            settings.summary = true;
            return std::nullopt;
        case 'j': {
            const std::optional<long> threads = number_in(value, 0, most_requested_threads);
            if (!threads) {
                return "invalid thread count '" + std::string(value) + "': 0 to " +
                       std::to_string(most_requested_threads);
            }
            settings.threads = static_cast<int>(*threads);
            return std::nullopt;
        }
        case json_option:
            // The option stays in the table in every build, so that a build without the library
            // can give this reason instead of calling --json unknown.
            if (!json_view_built) {
                return "--json is not in this build, which has no JSON library "
                       "(nlohmann-json3-dev)";
            }
            settings.json = true;
            return std::nullopt;
        case width_option: {
            // Both bounds pass: 20 and 10000 are accepted, 19 and 10001 refused. The range also
            // makes the narrowing to int below lossless.
            const std::optional<long> width = number_in(value, least_width, most_width);
            if (!width) {
                return "invalid width '" + std::string(value) +
                       "': " + std::to_string(least_width) + " to " + std::to_string(most_width) +
                       " columns";
            }
            settings.width = static_cast<int>(*width);
            return std::nullopt;
        }
        case decode_with_option:
            // Later code tests whether this is set, not whether it is empty, so "--decode-with="
            // still selects decoding, with an empty file name.
            settings.decode_with = value;
            return std::nullopt;
        case progress_option:
            // Unlike -y and -n, the two progress options may be mixed: the last one given wins.
            settings.progress = progress_display::always;
            return std::nullopt;
        case no_progress_option:
            settings.progress = progress_display::never;
            return std::nullopt;
        default:
            // Reached only by an option that has a row in the table but no case here; help and
            // version are taken out by the caller beforehand.
            return "unexpected option";
    }
}

}  // namespace

// Scans the options first and judges them together afterwards, because what INPUT and the output
// mean depends on options that may come later on the line. The scan works through getopt's global
// variables, so two threads must not parse at the same time.
command_line parse_command_line(int argc, char* argv[], const coder_description& program) {
    const std::vector<option> options = long_options(program);
    command_line line;
    // An alias into the result: whatever take_option stores is already in the line that is
    // returned.
    run_settings& settings = line.settings;
    bool help = false;
    bool version = false;
    bool output_given = false;
    opterr = 0;
    // Zero rather than one makes GNU getopt reset its hidden state as well, such as its place
    // within a bundle of short options.
    optind = 0;  // a fresh scan, also when a process parses more than once
    for (;;) {
        // Must be read before the call, which may move optind past the word that word_in_question
        // has to find.
        const int at = optind;
        const int choice = getopt_long(argc, argv, short_options, options.data(), nullptr);
        if (choice == -1) {
            break;
        }
        if (choice == '?' || choice == ':') {
            // The first refused option ends the parse, so one message is given even when several
            // options are wrong.
            return usage_error(refused_option(choice, word_in_question(argc, argv, at), options));
        }
        if (choice == 'h') {
            // Only noted here, so that a bad option later on the line is still reported: "--help
            // --colour" is a usage error.
            help = true;
        } else if (choice == version_option) {
            version = true;
        } else {
            // Kept apart from the settings because files.encoded has a default name from the start
            // and cannot show whether the user chose it.
            output_given = output_given || choice == 'o' || choice == 'c';
            if (const std::optional<std::string> error = take_option(choice, optarg, settings)) {
                return usage_error(*error);
            }
        }
    }
    // Returned before the operands and combinations are checked, so "--help a b" still shows the
    // help. With both options given, help wins.
    if (help || version) {
        line.action = help ? command_action::help : command_action::version;
        return line;
    }
    // getopt_long has moved the operands to the end of argv, so they start at optind and argc -
    // optind is their number, wherever they stood among the options.
    if (argc - optind > 1) {
        return usage_error("one INPUT at most, not '" + std::string(argv[optind]) + "' and '" +
                           argv[optind + 1] + "'");
    }
    // Decoding is settled entirely in this branch and returns from it: the rules below concern an
    // encoded file, which it does not write.
    if (settings.decode_with) {
        if (settings.wants_views()) {
            return usage_error("--decode-with prints the decoded text, not the views");
        }
        // It prints what it decodes and nothing else: no file to write, no question to answer.
        const char* const not_for_decoding = output_given && settings.files.encoded_is_stdout
                                                 ? "--stdout (-c)"
                                             : output_given    ? "--output (-o)"
                                             : settings.answer ? "--answer (-a)"
                                             : settings.decode ? "--decode (-y) or --no-decode (-n)"
                                                               : nullptr;
        // The chain above picks the first option that does not fit, so a line with several is told
        // of one at a time. --quiet, --threads and the progress options are let through.
        if (not_for_decoding != nullptr) {
            return usage_error(std::string("--decode-with prints the decoded text and writes no "
                                           "file: ") +
                               not_for_decoding + " does not apply");
        }
        // The operand is the file of bits; standard input when there is none.
        settings.files.input = argc - optind == 1 ? argv[optind] : "-";
        settings.files.input_is_stdin = settings.files.input == "-";
        return line;
    }
    // With a view asked for, -c does not make the run a filter: no encoded text is written, and a
    // missing INPUT keeps its default file instead of turning to standard input.
    if (settings.files.encoded_is_stdout && !settings.wants_views()) {
        // A filter, as gzip -c is: it asks nothing, and reads standard input unless named a file.
        const char* const not_for_filter = settings.answer   ? "--answer (-a)"
                                           : settings.decode ? "--decode (-y) or --no-decode (-n)"
                                                             : nullptr;
        if (not_for_filter != nullptr) {
            return usage_error(std::string("--stdout (-c) writes the encoded text alone and asks "
                                           "nothing: ") +
                               not_for_filter + " does not apply");
        }
        // Replaces the default file name, which would otherwise be read. input_given stays false,
        // since the user named nothing.
        if (argc - optind == 0) {
            settings.files.input = "-";
            settings.files.input_is_stdin = true;
        }
    }
    if (argc - optind == 1) {
        settings.files.input = argv[optind];
        settings.files.input_is_stdin = settings.files.input == "-";
        settings.files.input_given = true;
        // A name given with -o or -c is kept. For '-' there is nothing to derive a name from, so
        // encoded keeps its default until the check at the end refuses the run.
        if (!output_given && !settings.files.input_is_stdin) {
            settings.files.encoded = encoded_name_of(settings.files.input);
        }
    }
    // Standard output is left out because encoded then holds the words "standard output" and not a
    // path that could be looked up.
    if (output_given && !settings.files.encoded_is_stdout &&
        descriptor_named(settings.files.encoded) == 0) {
        return usage_error("the encoded file cannot be standard input ('" + settings.files.encoded +
                           "'): give --output (-o) another file, or "
                           "--stdout (-c)");
    }
    // Applies to a name the user did not choose; one given with -o is not held to this rule. Views
    // write no encoded file, so a text in a system folder can still be viewed.
    if (!output_given && !settings.files.input_is_stdin && !settings.wants_views() &&
        in_system_folder(settings.files.encoded)) {
        return usage_error("INPUT '" + settings.files.input +
                           "' is in a system folder, where its encoded file cannot go: give "
                           "--output (-o) or --stdout (-c)");
    }
    // Standard input carries the text here and cannot also carry the menu's answer. Views and the
    // filter ask nothing, so they are exempt.
    if (settings.files.input_is_stdin && !settings.wants_views() &&
        !settings.files.encoded_is_stdout) {
        if (!settings.answer) {
            return usage_error("INPUT '-' takes standard input, so the menu needs --answer");
        }
        // Without this check the run would write to the default encoded name, which has nothing to
        // do with the text that was piped in.
        if (!output_given) {
            return usage_error(
                "INPUT '-' has no name to derive the encoded file's from: give --output");
        }
    }
    return line;
}

std::string encoded_name_of(const std::string& input) {
    std::filesystem::path name(input);
    // Only the last extension goes: "a/book.tar.gz" gives "a/book.tar.encoded.txt", and "notes",
    // which has none, gives "notes.encoded.txt". Inputs that differ only in that extension share
    // one encoded name: book.txt and book.md both give book.encoded.txt.
    name.replace_extension(".encoded.txt");
    return name.string();
}

void print_version(std::FILE* out, const coder_description& program) {
    // The shape of GNU's --version: program (package) version, then copyright and licence.
    std::fprintf(out,
                 "%s (%s) %s\n"
                 "Copyright (C) %s\n"
                 "License MIT: <https://spdx.org/licenses/MIT.html>.\n"
                 "This is free software: you are free to change and redistribute it.\n"
                 "There is NO WARRANTY, to the extent permitted by law.\n",
                 program.name, package_name, project_version, copyright_notice);
}

namespace {

// One line of the usage's examples: the arguments after the program's name, and what the
// command shows, or nullptr for a command that is its own explanation.
struct usage_example {
    // Both pointers are borrowed, from literals or from a string that must outlive the printing.
    const char* arguments;
    const char* note;
};

// Pads the arguments to one column, so that the notes line up within 79 columns also after
// the longer name, tablecoder.
void print_example(std::FILE* out, const char* name, const usage_example& example) {
    // A command without a note is printed unpadded, so it may run past the column and leaves no
    // trailing blanks.
    if (example.note == nullptr) {
        std::fprintf(out, "  %s %s\n", name, example.arguments);
    } else {
        // The width pads but does not cut: arguments over 25 characters would push their note out
        // of line. With tablecoder the note starts after 2 + 10 + 1 + 25 + 1 = 39 columns, which
        // leaves 40 for it.
        std::fprintf(out, "  %s %-25s %s\n", name, example.arguments, example.note);
    }
}

}  // namespace

void print_usage(std::FILE* out, const coder_description& program) {
    // A default run_files supplies the names shown, so the help follows when the defaults of a run
    // change.
    const run_files defaults;
    std::fprintf(out,
                 "Usage: %s [OPTION]... [INPUT]\n"
                 "   or: %s --decode-with=TABLE [BITS]\n"
                 "Huffman-code an English text over the space and the letters A to Z, keeping\n"
                 "the statistics in %s.\n"
                 "\n"
                 "With no option, reads %s, asks which option to run and writes\n"
                 "%s, one '0' or '1' character per code bit. The encoded\n"
                 "file is replaced only whole: until the new one is written and closed, its\n"
                 "name holds the older file, byte for byte. A file the runner may not write,\n"
                 "or another user's file or link in a sticky folder, is refused.\n"
                 "\n"
                 "  INPUT               the text to code (default %s); '-' reads\n"
                 "                      standard input\n"
                 "  -o, --output=FILE   the encoded file (default: INPUT with its last extension\n"
                 "                      replaced by .encoded.txt, in INPUT's folder); needed\n"
                 "                      with '-'\n"
                 "  -c, --stdout        write the encoded text to standard output and nothing\n"
                 "                      else there, asking nothing (also -o -); with no\n"
                 "                      INPUT, read standard input, as a filter\n"
                 "  -a, --answer=N      answer the menu with N: 1 shows the statistics table\n"
                 "                      and the compression rate, 2 the encoded text\n"
                 "  -y, --decode        answer the decoding question yes\n"
                 "  -n, --no-decode     answer it no\n"
                 "  -q, --quiet         leave out the progress lines and the questions\n"
                 "  -j, --threads=N     code with N threads (0: every core); default 1\n"
                 "      --progress      show progress on standard error, even when it is not a\n"
                 "                      terminal\n"
                 "      --no-progress   never show progress\n"
                 "\n"
                 "Views, printed instead of a run (nothing is asked and no file is written):\n"
                 "      --trace         the build of the Huffman tree, merge by merge\n"
                 "      --tree[=FMT]    the Huffman tree; FMT text (default) or dot (Graphviz)\n",
                 program.name, program.name,
                 program.letter_view ? "a binary search tree" : "a fixed table of 27 rows",
                 defaults.input.c_str(), defaults.encoded.c_str(), defaults.input.c_str());
    // The same condition as in long_options, so the help lists --letters exactly where the parser
    // knows it.
    if (program.letter_view) {
        std::fputs("      --letters[=FMT] the letter search tree that holds the counts\n", out);
    }
    std::fputs(
        "      --summary       entropy, average code length and where every bit comes\n"
        "                      from\n",
        out);
    if (json_view_built) {
        std::fputs(
            "      --json          the table and the views asked for (all, if none) as one\n"
            "                      JSON document\n",
            out);
    }
    std::fputs(
        "      --width=N       fit the text views to N columns (default: the terminal's\n"
        "                      width, or 80)\n"
        "\n"
        "Decoding with a code table, instead of a run:\n"
        "      --decode-with=TABLE\n"
        "                      decode INPUT, a text of 0 and 1 characters (standard\n"
        "                      input when absent or '-'), with the codes of TABLE:\n",
        out);
    std::fputs(
        json_view_built
            ? "                      the table that -qa1 prints, the document of --json, or\n"
            : "                      the table that -qa1 prints, or\n",
        out);
    std::fputs(
        "                      lines 'SYMBOL CODE' (space for the space)\n"
        "\n"
        "  -h, --help          show this help and exit\n"
        "      --version       show the version and the licence, and exit\n"
        "\n"
        "Examples:\n",
        out);
    // The array below keeps only a pointer into this string, so it must be a named variable that
    // lives until the loop has ended.
    const std::string dialogue = "the dialogue on " + defaults.input;
    const usage_example examples[] = {
        {"", dialogue.c_str()},
        {"-qa1 book.txt", "the table and rate of book.txt"},
        {"--trace --tree book.txt", "every merge, then the tree it made"},
        {"--summary book.txt", "where every bit comes from"},
        {"--decode-with=table.txt bits.txt", nullptr},
        {"--tree=dot book.txt | dot -Tsvg > tree.svg", nullptr},
    };
    for (const usage_example& example : examples) {
        print_example(out, program.name, example);
    }
    if (program.letter_view) {
        print_example(out, program.name,
                      {"--letters=dot book.txt | dot -Tsvg > letters.svg", nullptr});
    }
    // The last two examples begin with another command, which print_example cannot put before the
    // program's name. The second shows what '-' requires when a file is written: an answer and an
    // output name.
    std::fprintf(out, "  zcat book.gz | %s -c > book.encoded.txt\n", program.name);
    std::fprintf(out, "  zcat book.gz | %s -a 2 -y -o book.encoded.txt -\n", program.name);
    std::fputs(
        "\n"
        "Exit status: 0 when the run ended as it should, whatever was answered; 1 when\n"
        "a file or standard output could not be read or written, the input changed\n"
        "between the two passes, the encoded file was refused, --decode-with refused\n"
        "its table or bits, or the run was out of memory; 2 for a usage error.\n",
        out);
}

}  // namespace huffman
