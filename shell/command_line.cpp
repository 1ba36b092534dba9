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
#include <string_view>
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
    ascii_option,
    check_table_option,
    encode_with_option,
    worksheet_option,
    length_option,
    answers_option,
};

// Below least_view_width some line of a view would not fit; wider than this is no terminal's.
constexpr long least_width = least_view_width;
constexpr long most_width = 10000;

// A worksheet's seed: anything a teacher may type for a student, a number or a name.
constexpr std::size_t longest_seed = 64;
// A worksheet's passage: from a word to a whole page.
constexpr long shortest_passage = 1;
constexpr long longest_passage = 10000;

constexpr char short_options[] = ":o:a:ynqhj:c";  // ':' first: a missing value is told apart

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
        {"trace", optional_argument, nullptr, trace_option},
        {"summary", optional_argument, nullptr, summary_option},
        {"threads", required_argument, nullptr, 'j'},
        {"progress", no_argument, nullptr, progress_option},
        {"no-progress", no_argument, nullptr, no_progress_option},
        {"json", no_argument, nullptr, json_option},
        {"width", required_argument, nullptr, width_option},
        {"decode-with", required_argument, nullptr, decode_with_option},
        {"ascii", no_argument, nullptr, ascii_option},
        {"check-table", required_argument, nullptr, check_table_option},
        {"encode-with", required_argument, nullptr, encode_with_option},
        {"worksheet", required_argument, nullptr, worksheet_option},
        {"length", required_argument, nullptr, length_option},
        {"answers", no_argument, nullptr, answers_option},
    };
    if (program.letter_view) {
        options.push_back({"letters", optional_argument, nullptr, letters_option});
    }
    options.push_back({nullptr, 0, nullptr, 0});
    return options;
}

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
    if (text == nullptr || *text < '0' || *text > '9') {
        return std::nullopt;
    }
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

// The word that getopt_long was reading when it stopped at a problem: it reads from argv[at]
// on (at is optind before the call, which stays on a bundle of short options until its last
// letter), passing over the operands that it moves to the end.
const char* word_in_question(int argc, char* argv[], int at) {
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
    if (std::strncmp(word, "--", 2) != 0) {
        const std::string name = std::string("-") + static_cast<char>(optopt);
        return choice == ':' ? "option '" + name + "' needs a value"
                             : "unknown option '" + name + "'";
    }
    const char* const equals = std::strchr(word, '=');
    const std::string name = equals != nullptr ? std::string(word, equals) : std::string(word);
    if (choice == ':') {
        return "option '" + name + "' needs a value";
    }
    if (optopt != 0) {  // a known option that takes no value was given one
        return "option '" + name + "' takes no value";
    }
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

command_line usage_error(std::string what) {
    command_line line;
    line.action = command_action::usage_error;
    line.error = std::move(what);
    return line;
}

// Sets what one option asks for; returns the usage error it makes, or nothing.
std::optional<std::string> take_option(int choice, const char* value, run_settings& settings) {
    switch (choice) {
        case 'o':
            // '-' is standard output, as for INPUT it is standard input.
            settings.files.encoded_is_stdout = std::strcmp(value, "-") == 0;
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
            if (!format) {
                return "invalid format '" + std::string(value) + "': choose text or dot";
            }
            (choice == tree_option ? settings.tree : settings.letters) = format;
            return std::nullopt;
        }
        case trace_option:
            if (value != nullptr && std::strcmp(value, "before") != 0) {
                return "invalid trace '" + std::string(value) +
                       "': give --trace, or --trace=before for the lists before each sort too";
            }
            settings.trace =
                value == nullptr ? trace_lists::sorted : trace_lists::before_and_sorted;
            return std::nullopt;
        case summary_option:
            if (value != nullptr && std::strcmp(value, "formulas") != 0) {
                return "invalid summary '" + std::string(value) +
                       "': give --summary, or --summary=formulas for the working of each figure";
            }
            settings.summary =
                value == nullptr ? summary_detail::figures : summary_detail::formulas;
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
            if (!json_view_built) {
                return "--json is not in this build, which has no JSON library "
                       "(nlohmann-json3-dev)";
            }
            settings.json = true;
            return std::nullopt;
        case width_option: {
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
            settings.decode_with = value;
            return std::nullopt;
        case ascii_option:
            settings.ascii = true;
            return std::nullopt;
        case check_table_option:
            settings.check_table = value;
            return std::nullopt;
        case encode_with_option:
            settings.encode_with = value;
            return std::nullopt;
        case worksheet_option: {
            const std::string seed = value;
            const bool printable =
                std::all_of(seed.begin(), seed.end(), [](char c) { return c > ' ' && c <= '~'; });
            if (seed.empty() || seed.size() > longest_seed || !printable) {
                return "invalid seed '" + seed + "': 1 to " + std::to_string(longest_seed) +
                       " letters, digits or marks, such as a number or a name";
            }
            settings.worksheet = seed;
            return std::nullopt;
        }
        case length_option: {
            const std::optional<long> length = number_in(value, shortest_passage, longest_passage);
            if (!length) {
                return "invalid length '" + std::string(value) +
                       "': " + std::to_string(shortest_passage) + " to " +
                       std::to_string(longest_passage) + " characters";
            }
            settings.length = static_cast<int>(*length);
            return std::nullopt;
        }
        case answers_option:
            settings.answers = true;
            return std::nullopt;
        case progress_option:
            settings.progress = progress_display::always;
            return std::nullopt;
        case no_progress_option:
            settings.progress = progress_display::never;
            return std::nullopt;
        default:
            return "unexpected option";
    }
}

// What is wrong with the views asked for, if anything: a dot graph inside a JSON document.
std::optional<std::string> misused_views(const run_settings& settings) {
    if (settings.json &&
        (settings.tree == view_format::dot || settings.letters == view_format::dot)) {
        return std::string("--json gives the trees as JSON, not as dot graphs: give ") +
               (settings.tree == view_format::dot ? "--tree" : "--letters") + " without =dot";
    }
    return std::nullopt;
}

// What is wrong with the tool asked for, if anything: another tool beside it, an option of
// another action, or one that it has no use for.
std::optional<std::string> misused_tool(const run_settings& settings, bool output_given) {
    struct tool {
        const char* option;
        const char* prints;  // what it prints instead of a run
        bool asked;
        bool takes_json;
    };
    const tool tools[] = {
        {"--decode-with", "the decoded text", settings.decode_with.has_value(), false},
        {"--check-table", "its findings on the table", settings.check_table.has_value(), true},
        {"--encode-with", "the encoded text", settings.encode_with.has_value(), true},
        {"--worksheet", "a worksheet", settings.worksheet.has_value(), true},
    };
    const tool* asked = nullptr;
    for (const tool& t : tools) {
        if (t.asked && asked != nullptr) {
            return std::string(asked->option) + " and " + t.option + " exclude each other";
        }
        asked = t.asked ? &t : asked;
    }
    if (settings.names_a_view() || (settings.json && !asked->takes_json)) {
        return std::string(asked->option) + " prints " + asked->prints + ", not the views";
    }
    const char* const not_for_tools = output_given && settings.files.encoded_is_stdout
                                          ? "--stdout (-c)"
                                      : output_given    ? "--output (-o)"
                                      : settings.answer ? "--answer (-a)"
                                      : settings.decode ? "--decode (-y) or --no-decode (-n)"
                                                        : nullptr;
    if (not_for_tools != nullptr) {
        return std::string(asked->option) + " prints " + asked->prints +
               " and writes no file: " + not_for_tools + " does not apply";
    }
    return std::nullopt;
}

// The word that a program without a letter search tree is given for --letters, and why.
bool names_letters(const char* word) {
    const char* const equals = std::strchr(word, '=');
    const std::string name = equals != nullptr ? std::string(word, equals) : std::string(word);
    return name.size() > std::strlen("--le") && std::string_view("--letters").starts_with(name);
}

// What the scan of the options found beside the settings it filled.
struct option_scan {
    bool help = false;
    bool version = false;
    bool output_given = false;         // -o or -c
    std::optional<std::string> error;  // the usage error that stopped the scan
};

// Reads the options into `settings`, stopping at the first that is refused.
option_scan scan_options(int argc, char* argv[], const coder_description& program,
                         run_settings& settings) {
    const std::vector<option> options = long_options(program);
    option_scan scan;
    opterr = 0;
    optind = 0;  // a fresh scan, also when a process parses more than once
    for (;;) {
        const int at = optind;
        const int choice = getopt_long(argc, argv, short_options, options.data(), nullptr);
        if (choice == -1) {
            return scan;
        }
        if (choice == '?' || choice == ':') {
            const char* const word = word_in_question(argc, argv, at);
            if (!program.letter_view && choice == '?' && names_letters(word)) {
                scan.error = std::string(
                                 "only treecoder keeps its counts in a letter search "
                                 "tree, for --letters to draw; ") +
                             program.name + " keeps them in a table of 27 rows";
            } else {
                scan.error = refused_option(choice, word, options);
            }
            return scan;
        }
        if (choice == 'h') {
            scan.help = true;
        } else if (choice == version_option) {
            scan.version = true;
        } else {
            scan.output_given = scan.output_given || choice == 'o' || choice == 'c';
            scan.error = take_option(choice, optarg, settings);
            if (scan.error) {
                return scan;
            }
        }
    }
}

// Settles a run's files from its one operand (null when there is none): the input, and the
// encoded file's name derived from it; a filter reads standard input unless named a file, as
// gzip -c does. A usage error when the files cannot go together.
std::optional<std::string> settle_run_files(const char* operand, bool output_given,
                                            run_settings& settings) {
    if (settings.files.encoded_is_stdout && !settings.wants_views()) {
        const char* const not_for_filter = settings.answer   ? "--answer (-a)"
                                           : settings.decode ? "--decode (-y) or --no-decode (-n)"
                                                             : nullptr;
        if (not_for_filter != nullptr) {
            return std::string("--stdout (-c) writes the encoded text alone and asks nothing: ") +
                   not_for_filter + " does not apply";
        }
        if (operand == nullptr) {
            // Assigned as one character: g++ 12 warns of an overlap that cannot be (-Wrestrict)
            // when "-" is assigned here.
            settings.files.input.assign(1, '-');
            settings.files.input_is_stdin = true;
        }
    }
    if (operand != nullptr) {
        settings.files.input = operand;
        settings.files.input_is_stdin = settings.files.input == "-";
        settings.files.input_given = true;
        if (!output_given && !settings.files.input_is_stdin) {
            settings.files.encoded = encoded_name_of(settings.files.input);
        }
    }
    if (output_given && !settings.files.encoded_is_stdout &&
        descriptor_named(settings.files.encoded) == 0) {
        return "the encoded file cannot be standard input ('" + settings.files.encoded +
               "'): give --output (-o) another file, or --stdout (-c)";
    }
    if (!output_given && !settings.files.input_is_stdin && !settings.writes_no_file() &&
        in_system_folder(settings.files.encoded)) {
        return "INPUT '" + settings.files.input +
               "' is in a system folder, where its encoded file cannot go: give --output (-o) "
               "or --stdout (-c)";
    }
    if (settings.files.input_is_stdin && !settings.wants_views() &&
        !settings.files.encoded_is_stdout) {
        if (!settings.answer) {
            return "INPUT '-' takes standard input, so the menu needs --answer";
        }
        if (!output_given) {
            return "INPUT '-' has no name to derive the encoded file's from: give --output";
        }
    }
    return std::nullopt;
}

}  // namespace

command_line parse_command_line(int argc, char* argv[], const coder_description& program) {
    command_line line;
    run_settings& settings = line.settings;
    const option_scan scan = scan_options(argc, argv, program, settings);
    if (scan.error) {
        return usage_error(*scan.error);
    }
    if (scan.help || scan.version) {
        line.action = scan.help ? command_action::help : command_action::version;
        return line;
    }
    if ((settings.length || settings.answers) && !settings.worksheet) {
        return usage_error(std::string(settings.length ? "--length" : "--answers") +
                           " goes with --worksheet");
    }
    if (argc - optind > 1) {
        return usage_error("one INPUT at most, not '" + std::string(argv[optind]) + "' and '" +
                           argv[optind + 1] + "'");
    }
    const char* const operand = argc - optind == 1 ? argv[optind] : nullptr;
    if (const std::optional<std::string> error = misused_views(settings)) {
        return usage_error(*error);
    }
    if (settings.runs_a_tool()) {
        if (const std::optional<std::string> error = misused_tool(settings, scan.output_given)) {
            return usage_error(*error);
        }
        // --decode-with's operand is the file of bits, standard input when there is none; the
        // other tools', the text, as a run's.
        settings.files.input = operand != nullptr     ? operand
                               : settings.decode_with ? "-"
                                                      : settings.files.input;
        settings.files.input_is_stdin = settings.files.input == "-";
        settings.files.input_given = operand != nullptr;
        return line;
    }
    if (const std::optional<std::string> error =
            settle_run_files(operand, scan.output_given, settings)) {
        return usage_error(*error);
    }
    return line;
}

std::string encoded_name_of(const std::string& input) {
    std::filesystem::path name(input);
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
    const char* arguments;
    const char* note;
};

// Pads the arguments to one column, so that the notes line up within 79 columns also after
// the longer name, tablecoder.
void print_example(std::FILE* out, const char* name, const usage_example& example) {
    if (example.note == nullptr) {
        std::fprintf(out, "  %s %s\n", name, example.arguments);
    } else {
        std::fprintf(out, "  %s %-25s %s\n", name, example.arguments, example.note);
    }
}

}  // namespace

void print_usage(std::FILE* out, const coder_description& program) {
    const run_files defaults;
    std::fprintf(out,
                 "Usage: %s [OPTION]... [INPUT]\n"
                 "   or: %s --decode-with=TABLE [BITS]\n"
                 "   or: %s --check-table=TABLE [INPUT]\n"
                 "   or: %s --encode-with=TABLE [INPUT]\n"
                 "   or: %s --worksheet=SEED [--length=N] [--answers] [INPUT]\n"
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
                 "      --trace[=before]  the build of the Huffman tree, merge by merge; with\n"
                 "                      =before, each merge's list before the sort too\n"
                 "      --tree[=FMT]    the Huffman tree; FMT text (default) or dot (Graphviz)\n",
                 program.name, program.name, program.name, program.name, program.name,
                 program.letter_view ? "a binary search tree" : "a fixed table of 27 rows",
                 defaults.input.c_str(), defaults.encoded.c_str(), defaults.input.c_str());
    if (program.letter_view) {
        std::fputs("      --letters[=FMT] the letter search tree that holds the counts\n", out);
    }
    std::fputs(
        "      --summary[=formulas]  entropy, average code length, the compression rate\n"
        "                      and where every bit comes from; with =formulas, each\n"
        "                      figure's formula with this text's numbers\n",
        out);
    if (json_view_built) {
        std::fputs(
            "      --json          the table and the views asked for (all, if none) as one\n"
            "                      JSON document, trees as JSON (not dot); with a tool for\n"
            "                      a class (below), what it prints as a document\n",
            out);
    }
    std::fputs(
        "      --width=N       fit the text views to N columns, 40 to 10000 (default:\n"
        "                      the terminal's width, or 80)\n"
        "      --ascii         draw the text views in ASCII (the default when the\n"
        "                      locale's character set is not UTF-8)\n"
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
        "For a class, instead of a run, on the text INPUT (default IronHeel.txt):\n"
        "      --check-table=TABLE\n"
        "                      check a code table (any form --decode-with reads)\n"
        "                      against the text: every symbol coded, prefix code,\n"
        "                      complete (Kraft sum), cost against Huffman's, Huffman\n"
        "                      code (sibling property), and where it parts from\n"
        "                      this program's build; the last line is the verdict:\n"
        "                      same, huffman, optimal, longer, not-prefix or missing;\n"
        "                      with -q, the verdict alone\n"
        "      --encode-with=TABLE\n"
        "                      encode the text with a code table, as -c prints it\n"
        "      --worksheet=SEED  an exercise sheet made from a passage of the text that\n"
        "                      SEED (any word or number) picks, the same everywhere\n"
        "      --length=N      the passage's characters at most, 1 to 10000 (default\n"
        "                      40)\n"
        "      --answers       the sheet's answer key instead\n"
        "\n"
        "  -h, --help          show this help and exit\n"
        "      --version       show the version and the licence, and exit\n"
        "\n"
        "Examples:\n",
        out);
    const std::string dialogue = "the dialogue on " + defaults.input;
    const usage_example examples[] = {
        {"", dialogue.c_str()},
        {"-qa1 book.txt", "the table and rate of book.txt"},
        {"--trace --tree book.txt", "every merge, then the tree it made"},
        {"--summary book.txt", "where every bit comes from"},
        {"--decode-with=table.txt bits.txt", nullptr},
        {"--check-table=student.txt book.txt", nullptr},
        {"--worksheet=Ada --answers book.txt", nullptr},
        {"--tree=dot book.txt | dot -Tsvg > tree.svg", nullptr},
    };
    for (const usage_example& example : examples) {
        print_example(out, program.name, example);
    }
    if (program.letter_view) {
        print_example(out, program.name,
                      {"--letters=dot book.txt | dot -Tsvg > letters.svg", nullptr});
    }
    std::fprintf(out, "  zcat book.gz | %s -c > book.encoded.txt\n", program.name);
    std::fprintf(out, "  zcat book.gz | %s -a 2 -y -o book.encoded.txt -\n", program.name);
    std::fputs(
        "\n"
        "Exit status: 0 when the run ended as it should, whatever was answered; 1 when\n"
        "a file or standard output could not be read or written, the input changed\n"
        "between the two passes, the encoded file was refused, --decode-with refused\n"
        "its table or bits, or the run was out of memory; 2 for a usage error; 3 when\n"
        "--check-table finds a table that is no Huffman code for the text (the verdicts\n"
        "optimal, longer, not-prefix and missing; same and huffman are 0).\n",
        out);
}

}  // namespace huffman
