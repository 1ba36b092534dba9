// SPDX-License-Identifier: MIT
// decode_with_test.cpp -- `PROG --decode-with=TABLE [BITS]` run end to end: the table that a
// run prints and the encoded file it writes decode back to the text the run decodes, and
// every bad table and bad bit string is refused with one line that says what and where.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "command_runner.h"
#include "file_io.h"
#include "test_files.h"
#include "test_texts.h"
#include "view_json.h"

namespace fs = std::filesystem;

namespace {

// Runs the built programs as child processes in a scratch folder and compares standard output,
// standard error and exit status with exact expected strings. The first test builds its tables and
// bits by running the programs themselves, so coder and decoder are checked against each other;
// the later ones write small tables and bit strings by hand, where the right answer can be worked
// out on paper. Input passes through files in dir(), which tests overwrite from case to case, so a
// case must write its files before it starts a run. Plain runs go through the fixture's run();
// tests that need a shell, a size limit or a failing output fill in a run_setup instead.
const std::string treecoder = TREECODER_PATH;
const std::string tablecoder = TABLECODER_PATH;
// Copies the two strings above, so it must stay below them: within one source file such objects
// are initialized in the order of their definitions.
const std::string programs[] = {treecoder, tablecoder};

// The programs begin their messages with their bare file name, so expected errors are built from
// this and not from the full path.
std::string program_name(const std::string& program) {
    return fs::path(program).filename().string();
}

class decode_with : public in_scratch_dir {
  protected:
    // Puts the program's path ahead of the arguments, as a command line has it. File names in the
    // arguments are relative to dir(), where the tests write their files.
    command_run run(const std::string& program, const std::vector<std::string>& arguments,
                    const std::string& stdin_text = "") {
        std::vector<std::string> command = {program};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return run_command(command, dir(), stdin_text);
    }
};

// The last line of what `-qa2 -y` prints: the decoded text.
std::string decoded_line(const std::string& printed) {
    // Expects output that ends in a line end, and decoded text without one of its own. For
    // "ab\ncd\n" end is 5 and start is 2, which gives "cd\n" with its line end kept, since the
    // decoder's output is compared whole.
    const std::size_t end = printed.rfind('\n');
    const std::size_t start = printed.rfind('\n', end - 1);
    // With a single line start is npos, and start + 1 wraps round to 0, so the length is still
    // right: "cd\n" has end 2 and takes 2 + 1 - 0 = 3 characters.
    return printed.substr(start == std::string::npos ? 0 : start + 1, end + 1 - (start + 1));
}

TEST_F(decode_with, the_table_and_the_encoded_file_of_a_run_decode_as_the_run_does) {
    std::vector<view_text> texts = telling_texts();
    texts.push_back({"sample", sample_text()});
    for (const view_text& t : texts) {
        write_file(dir() / "input.txt", t.text);
        for (const std::string& program : programs) {
            const std::string what = std::string(t.name) + " " + program;
            // With -q and answer 1 the output is the table, saved below as table.txt, while the
            // encoded bits go to bits.txt.
            const command_run table = run(program, {"-qa1", "-o", "bits.txt", "input.txt"});
            ASSERT_EQ(table.status, 0) << what;
            write_file(dir() / "table.txt", table.out);
            if (huffman::json_view_built) {
                write_file(dir() / "table.json", run(program, {"--json", "input.txt"}).out);
            }
            // The whole dialogue of answer 1, progress lines and question around the table.
            write_file(dir() / "dialogue.txt",
                       run(program, {"-a1", "-o", "bits.txt", "input.txt"}).out);
            // A second run, with answer 2 and -y, supplies the decoded text to compare with. It
            // writes to run.txt so that bits.txt stays as the table's run left it.
            const command_run decoded = run(program, {"-qa2", "-y", "-o", "run.txt", "input.txt"});
            ASSERT_EQ(decoded.status, 0) << what;
            // The expected text comes from this run but the bits come from the earlier ones, so
            // the comparison below means something only if both encoded alike.
            ASSERT_EQ(read_file(dir() / "run.txt"), read_file(dir() / "bits.txt")) << what;
            const std::string expected = decoded_line(decoded.out);
            const std::string bits = read_file(dir() / "bits.txt");
            // Just treecoder is refused here; tablecoder goes on with this text to the ordinary
            // comparison below.
            if (program == treecoder && t.text == "1984.\n") {
                // No symbol counted: the table holds no code to decode with.
                const command_run refused = run(program, {"--decode-with=table.txt", "bits.txt"});
                EXPECT_EQ(refused.err, "treecoder: table.txt: no codes\n");
                EXPECT_EQ(refused.out, "");
                EXPECT_EQ(refused.status, 1);
                continue;
            }
            // The ways to name the bits: a file, or '-' for standard input.
            std::vector<std::vector<std::string>> tables = {
                {"--decode-with=table.txt", "bits.txt"},
                {"--decode-with=table.txt", "-"},
                {"--decode-with=dialogue.txt", "bits.txt"},
            };
            if (huffman::json_view_built) {
                // The JSON table also covers the option's value as a separate argument and, in the
                // next entry, a command with no BITS at all, which reads standard input.
                tables.push_back({"--decode-with", "table.json", "bits.txt"});
                tables.push_back({"--decode-with=table.json"});
            }
            for (const std::vector<std::string>& arguments : tables) {
                // The bits are piped in on each run, though they matter just for the argument
                // lists that name '-' or no BITS.
                const command_run again = run(program, arguments, bits);
                EXPECT_EQ(again.out, expected) << what << " " << arguments[0];
                EXPECT_EQ(again.err, "") << what << " " << arguments[0];
                EXPECT_EQ(again.status, 0) << what << " " << arguments[0];
            }
        }
    }
}

// The bits split as 00 100 01 101 11 00 01 11, that is space, A, E, N, T, space, E, T. The line
// end after them counts as no bit, and the output gets one of its own.
TEST_F(decode_with, a_table_made_by_hand_decodes_bits_with_a_final_line_end) {
    write_file(dir() / "table.txt", "space 00\nE 01\nA 100\nN 101\nT 11\n");
    write_file(dir() / "bits.txt", "001000110111000111\n");
    const command_run decoded = run(tablecoder, {"--decode-with=table.txt", "bits.txt"});
    EXPECT_EQ(decoded.out, " AENT ET\n");
    EXPECT_EQ(decoded.err, "");
    EXPECT_EQ(decoded.status, 0);
}

TEST_F(decode_with, a_bad_table_is_refused_with_its_line_and_nothing_is_decoded) {
    // A named string, since the cases below keep just a pointer to its characters; it must outlive
    // them.
    const std::string row_of_a_digit = "0      48     1         0.5000    1      0\n";
    const struct {
        const char* table;
        const char* error;
    } cases[] = {
        {"E 01\nT 011\n", "line 2: not a prefix code: '01' of E begins '011' of T (line 1)"},
        {"T 011\n\nE 01\n", "line 3: not a prefix code: '01' of E begins '011' of T (line 1)"},
        {"E 01\nT 01\n", "line 2: not a prefix code: T has the code '01' of E (line 1)"},
        {"E 0\nspace 10\nE 11\n", "line 3: E is given twice (line 1 too)"},
        {"E 0\n? 1\n", "line 2: unknown symbol '?'"},
        {row_of_a_digit.c_str(), "line 1: unknown symbol: ASCII 48"},
        {"E 0x1\n", "line 1: code '0x1' holds 'x', not only 0 and 1"},
        {"E 0\nthe end of the table\n", "line 2: not a row of a code table"},
        {"", "no codes"},
        {"Letter ASCII  Occurence Frequency Order  Huffman\n", "no codes"},
        {"{\"table\": [{\"symbol\": \"E\", \"code\": \"0\"}, {\"symbol\": \"EE\", \"code\": "
         "\"1\"}]}",
         "entry 2: unknown symbol \"EE\""},
        {"{\"table\": [{\"symbol\": \"E\", \"code\": \"0\"}, {\"symbol\": \"T\", \"code\": \"\"}]}",
         "entry 2: not a prefix code: '' of T begins '0' of E (entry 1)"},
        {"{\"rows\": []}", "not a JSON document with a \"table\" array"},
        {"{\"table\": [", "not a JSON document with a \"table\" array"},
    };
    // The table's fault must be reported ahead of any fault in the bits: with E as 01, this lone 0
    // would itself end inside a code.
    write_file(dir() / "bits.txt", "0");
    for (const auto& c : cases) {
        // For the empty table this reads the terminating NUL, so that case is not skipped.
        if (!huffman::json_view_built && c.table[0] == '{') {
            continue;  // a build without the JSON library refuses every JSON table alike
        }
        write_file(dir() / "table.txt", c.table);
        for (const std::string& program : programs) {
            const command_run refused = run(program, {"--decode-with=table.txt", "bits.txt"});
            EXPECT_EQ(refused.err, program_name(program) + ": table.txt: " + c.error + "\n")
                << c.table;
            EXPECT_EQ(refused.out, "") << c.table;
            EXPECT_EQ(refused.status, 1) << c.table;
        }
    }
}

TEST_F(decode_with, bad_bits_are_refused_with_their_position_and_nothing_is_decoded) {
    const struct {
        const char* table;
        // A std::string and not a pointer, because one case holds a NUL byte, which would end a C
        // string early; that case gives its length, 3, for the same reason.
        std::string bits;
        const char* error;
    } cases[] = {
        {"E 0\nT 10\nA 11\n", "0120", "bit 3: '2' is neither 0 nor 1"},
        {"E 0\nT 10\nA 11\n", "0 1", "bit 2: ' ' is neither 0 nor 1"},
        {"E 0\nT 10\nA 11\n", "010\n\n", "bit 4: a line end is neither 0 nor 1"},
        {"E 0\nT 10\nA 11\n", "010\r",
         "bit 4: a carriage return (as a Windows line end has) "
         "is neither 0 nor 1"},
        {"E 0\nT 10\nA 11\n", "01\r0\r\n",
         "bit 3: a carriage return (as a Windows line "
         "end has) is neither 0 nor 1"},
        {"E 0\nT 10\nA 11\n", "010\r\n1", "bit 5: a line end is neither 0 nor 1"},
        {"E 0\nT 10\nA 11\n", std::string("01\0", 3), "bit 3: a NUL byte is neither 0 nor 1"},
        {"E 0\nT 10\nA 11\n", "0101", "bit 4: the bits end inside a code, after '1'"},
        {"E 0\nT 100\nA 11\n", "010", "bits 2 to 3: the bits end inside a code, after '10'"},
        {"E 0\nT 10\n", "0110", "bits 2 to 3: '11' begins no code of the table"},
        // treecoder's table of a text of one symbol: its code is empty, so no bit is one.
        {"A      65     4         1.0000    1      \n", "0",
         "bit 1: '0' begins no code of the table"},
    };
    for (const auto& c : cases) {
        write_file(dir() / "table.txt", c.table);
        write_file(dir() / "bits.txt", c.bits);
        for (const std::string& program : programs) {
            const command_run refused = run(program, {"--decode-with=table.txt", "bits.txt"});
            EXPECT_EQ(refused.err, program_name(program) + ": bits.txt: " + c.error + "\n")
                << c.bits;
            EXPECT_EQ(refused.out, "") << c.bits;
            EXPECT_EQ(refused.status, 1) << c.bits;
            // The same bits on standard input are named as such.
            const command_run piped = run(program, {"--decode-with=table.txt"}, c.bits);
            EXPECT_EQ(piped.err, program_name(program) + ": standard input: " + c.error + "\n");
            EXPECT_EQ(piped.status, 1);
        }
    }
}

// Status 1 stands for a file that cannot be used, status 2 for a command line that makes no sense.
// The messages spell out treecoder's name, so the loop runs that program alone.
TEST_F(decode_with, files_that_cannot_be_read_and_misuse) {
    // Also serves as the BITS argument where the table is the one at fault, so that a missing bits
    // file cannot be the cause of the error.
    write_file(dir() / "table.txt", "E 0\n");
    fs::create_directory(dir() / "folder");
    const struct {
        std::vector<std::string> arguments;
        const char* error;
        int status;
    } cases[] = {
        {{"--decode-with=missing.txt", "table.txt"},
         "treecoder: missing.txt: No such file or directory\n",
         1},
        {{"--decode-with=table.txt", "missing.txt"},
         "treecoder: missing.txt: No such file or directory\n",
         1},
        {{"--decode-with=table.txt", "folder"}, "treecoder: folder: Is a directory\n", 1},
        {{"--decode-with=table.txt", "--trace"},
         "treecoder: --decode-with prints the decoded text, not the views (see 'treecoder "
         "--help')\n",
         2},
        {{"--decode-with"},
         "treecoder: option '--decode-with' needs a value (see 'treecoder "
         "--help')\n",
         2},
        // Names are quoted as every message quotes them.
        {{"--decode-with=table.txt", "line\nbreak"},
         "treecoder: $'line\\nbreak': No such file or directory\n",
         1},
        // The table is read up to a size no table has, and refused past it.
        {{"--decode-with=/dev/zero", "table.txt"},
         "treecoder: /dev/zero: larger than 4 MiB, which no code table is\n",
         1},
        // It prints what it decodes, nothing else, and asks nothing.
        {{"--decode-with=table.txt", "-o", "out.txt"},
         "treecoder: --decode-with prints the decoded text and writes no file: --output (-o) "
         "does not apply (see 'treecoder --help')\n",
         2},
        {{"--decode-with=table.txt", "-c"},
         "treecoder: --decode-with prints the decoded text and writes no file: --stdout (-c) "
         "does not apply (see 'treecoder --help')\n",
         2},
        {{"--decode-with=table.txt", "-a", "1"},
         "treecoder: --decode-with prints the decoded text and writes no file: --answer (-a) "
         "does not apply (see 'treecoder --help')\n",
         2},
        {{"--decode-with=table.txt", "-n"},
         "treecoder: --decode-with prints the decoded text and writes no file: --decode (-y) "
         "or --no-decode (-n) does not apply (see 'treecoder --help')\n",
         2},
    };
    for (const auto& c : cases) {
        const command_run refused = run(treecoder, c.arguments);
        EXPECT_EQ(refused.err, c.error) << c.arguments[0];
        EXPECT_EQ(refused.out, "") << c.arguments[0];
        EXPECT_EQ(refused.status, c.status) << c.arguments[0];
    }
}

// Bits that never end, from a device or a pipe, are refused at their first bad character, not
// read to their end: the run ends at once with status 1 and the place. Under a file size limit,
// so that a fault that stores the endless bits fails in seconds rather than filling the disk.
TEST_F(decode_with, endless_bad_bits_end_at_their_first_bad_character) {
    write_file(dir() / "table.txt", "E 0\nT 1\n");
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        const char* error;
    } cases[] = {
        {"/dev/zero",
         {"--decode-with=table.txt", "/dev/zero"},
         "tablecoder: /dev/zero: bit 1: a NUL byte is neither 0 nor 1\n"},
        {"yes 2 on standard input",
         {"-c", "yes 2 | exec \"$0\" --decode-with=table.txt", TABLECODER_PATH},
         "tablecoder: standard input: bit 1: '2' is neither 0 nor 1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        run_setup setup;
        setup.arguments = c.arguments;
        setup.answers = "";
        // 1 MiB, far more than a run needs that stops at the first character.
        setup.file_size_limit = rlim_t{1} << 20;
        // Whatever a run spools to its temporary folder lands in the test's own folder.
        setup.environment = {{"TMPDIR", dir().string()}};
        // This "-c" is bash's option, not the programs' --stdout. The argument after the script
        // becomes $0, which is how the script finds tablecoder. A pipeline's status is that of its
        // last command, so the status checked is tablecoder's and not that of yes, which is cut
        // off when its reader leaves.
        const bool through_shell = c.arguments.front() == "-c";
        const program_run run = run_program(through_shell ? "/bin/bash" : tablecoder, dir(), setup);
        EXPECT_EQ(run.errors, c.error);
        EXPECT_EQ(run.output, "");
        EXPECT_EQ(run.status, 1);
    }
}

// Bits from a FIFO or a pipe are read once and kept for the second pass, as standard input is;
// a final Windows line end is no bit.
TEST_F(decode_with, bits_from_a_stream_or_ending_in_a_windows_line_end_decode) {
    write_file(dir() / "table.txt", "E 0\nT 10\nA 11\n");
    write_file(dir() / "crlf.txt", "01011\r\n");
    // The bits split as 0 10 11, which is E, T, A; the same split holds for the piped run below.
    const command_run crlf = run(tablecoder, {"--decode-with=table.txt", "crlf.txt"});
    EXPECT_EQ(crlf.err, "");
    EXPECT_EQ(crlf.out, "ETA\n");
    EXPECT_EQ(crlf.status, 0);
    run_setup setup;
    // The <(...) form hands the program a path that leads to a pipe, so BITS is a named stream
    // here and not standard input. It is bash syntax, hence /bin/bash.
    setup.arguments = {"-c", "exec \"$0\" --decode-with=table.txt <(printf 01011)",
                       TABLECODER_PATH};
    // An empty string gives an empty standard input; leaving the optional unset would close it.
    setup.answers = "";
    const program_run substituted = run_program("/bin/bash", dir(), setup);
    EXPECT_EQ(substituted.errors, "");
    EXPECT_EQ(substituted.output, "ETA\n");
    EXPECT_EQ(substituted.status, 0);
}

// The decoded text, like every output, must reach standard output whole.
TEST_F(decode_with, a_standard_output_that_fails_fails_the_run) {
    write_file(dir() / "table.txt", "E 0\nT 1\n");
    // Valid bits for this table, so that the failing output is the one thing that can end the run
    // with status 1.
    write_file(dir() / "bits.txt", "0110");
    run_setup setup;
    setup.arguments = {"--decode-with=table.txt", "bits.txt"};
    setup.answers = "";
    setup.output = output_kind::to_path;
    // Writes to this device fail for lack of space. Output this short may leave the program's
    // buffer only at the last flush, so a failure there has to count as well.
    setup.output_path = "/dev/full";
    const program_run run = run_program(tablecoder, dir(), setup);
    EXPECT_EQ(run.errors, "tablecoder: write error on standard output: No space left on device\n");
    EXPECT_EQ(run.status, 1);
}

}  // namespace
