// SPDX-License-Identifier: MIT
// teacher_programs_test.cpp -- the teacher's tools run end to end on both programs:
// --check-table with each verdict, its lines and its status; --encode-with read back by
// --decode-with; worksheets and their answer keys, the key's table checked by --check-table.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "command_runner.h"
#include "file_io.h"
#include "test_files.h"

namespace fs = std::filesystem;

namespace {

// The two paths have names of their own, besides the list, because some expectations differ
// between the programs and one case needs the table of the other program. The test of the verdicts
// tells them apart by comparing these strings.
const std::string treecoder = TREECODER_PATH;
const std::string tablecoder = TABLECODER_PATH;
const std::string programs[] = {treecoder, tablecoder};

// The programs begin their error lines with their file name, not with the path they were started
// by, so expected errors are built from this.
std::string name_of(const std::string& program) { return fs::path(program).filename().string(); }

class teacher_tools : public in_scratch_dir {
  protected:
    // Runs in the scratch directory, so file names in the arguments are relative to it. Standard
    // input is empty unless a test gives a text, which the tests do together with the argument
    // "-".
    command_run run(const std::string& program, const std::vector<std::string>& arguments,
                    const std::string& stdin_text = "") {
        std::vector<std::string> command = {program};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return run_command(command, dir(), stdin_text);
    }
    // The statistics table that `program` prints for the text of `input`.
    std::string own_table(const std::string& program, const std::string& input) {
        // With -o /dev/null the encoded text is discarded, and what remains on standard output is
        // the table. The input must already be in the scratch directory when this is called.
        const command_run table = run(program, {"-qa1", "-o", "/dev/null", input});
        // An EXPECT and not an ASSERT: googletest's ASSERT macros return without a value, which
        // does not compile in a function that returns a string.
        EXPECT_EQ(table.status, 0) << table.err;
        return table.out;
    }
};

// Huffman's cost for these counts is the sum of the merges: A and N make 2, the four entries of 2
// pair up into 4 and 4, and these make 8, so 2 + 4 + 4 + 8 = 18 bits. The expected reports below
// rest on that 18.
const char worked_example[] = " AENT ET";  // space 2, A 1, E 2, N 1, T 2

// The lines both programs print alike for a table that is a Huffman code for the worked example.
const std::string huffman_lines =
    "Codes: every symbol of the text has one (5 symbols)\n"
    "Prefix code: yes\n"
    "Complete: yes, the Kraft sum is 1\n"
    "Cost: 18 bits for the 8 symbols counted, as many as Huffman's 18\n"
    "Huffman code: yes, for these counts: merge after merge, two of the least\n"
    "    frequent subtrees are siblings in the table (the sibling property)\n";

// tablecoder's own codes code the 22 symbols that the worked example lacks, so no merge of its
// build can be set beside another Huffman code's.
const std::string apart_from_tablecoder =
    "Apart from tablecoder's build: tablecoder's own codes are no Huffman code for\n"
    "    these counts (they code the symbols that the text lacks too), so the two\n"
    "    differ by more than the order of equal counts and the sides of a node\n";

// A table of the program's own, in the statistics table's form, where `table` says so.
const char own[] = "(own)";
// Like the marker above it, this stands in the table column in place of a real table. The loop
// compares it by content and replaces it before the file is written, so neither marker reaches a
// program.
const char others[] = "(the other program's own)";

// Each row gives a text, a table and the full report expected of each program. Status 0 goes with
// same and huffman, 3 with the other verdicts. The sums follow from the code lengths: in the
// longer table three codes of 2 bits, one of 3 and one of 4 give 3/4 + 1/8 + 1/16 = 15/16, and N's
// extra bit makes 19 bits of 18. With E cut to 0 the sum is 1/4 + 1/2 + 1/8 + 1/8 + 1/4 = 5/4. A
// change of wording or wrapping in a report has to be made here too.
TEST_F(teacher_tools, check_table_gives_each_verdict_with_its_findings_and_status) {
    const struct {
        const char* name;
        const char* text;
        const char* table;
        int status[2];  // treecoder's, tablecoder's
        std::string treecoder_out;
        std::string tablecoder_out = {};  // empty: as treecoder's
    } cases[] = {
        {"the program's own table",
         worked_example,
         own,
         {0, 0},
         huffman_lines + "same\n",
         // Its leaves of count 0 push A and N deeper: the same codes, and longer than Huffman's.
         "Codes: every symbol of the text has one (5 symbols); 22 codes are for symbols\n"
         "    that the text lacks, held only to the prefix rule\n"
         "Prefix code: yes\n"
         "Complete: yes, the Kraft sum is 1\n"
         "Cost: 19 bits for the 8 symbols counted, 1 more than Huffman's 18: the codes of\n"
         "    the symbols that the text lacks take room that shorter codes of the symbols\n"
         "    it holds would fill\n"
         "Huffman code: no: merge 1 must join A and N, the least frequent (count 1), but\n"
         "    in the table A's sibling holds only symbols that the text lacks and N's\n"
         "    sibling is the branch to A (count 1)\n"
         "same\n"},
        {"tablecoder's table for treecoder, and treecoder's for tablecoder",
         worked_example,
         others,
         {3, 0},
         "Codes: every symbol of the text has one (5 symbols); 22 codes are for symbols\n"
         "    that the text lacks, held only to the prefix rule\n"
         "Prefix code: yes\n"
         "Complete: yes, the Kraft sum is 1\n"
         "Cost: 19 bits for the 8 symbols counted, 1 more than Huffman's 18: the codes of\n"
         "    the symbols that the text lacks take room that shorter codes of the symbols\n"
         "    it holds would fill\n"
         "Huffman code: no: merge 1 must join A and N, the least frequent (count 1), but\n"
         "    in the table A's sibling holds only symbols that the text lacks and N's\n"
         "    sibling is the branch to A (count 1)\n"
         "longer\n",
         huffman_lines + apart_from_tablecoder + "huffman\n"},
        {"0 and 1 swapped at the root",
         worked_example,
         "space 10\nE 11\nA 000\nN 001\nT 01\n",
         {0, 0},
         huffman_lines + "Apart from treecoder's build: 0 and 1 are swapped at #4\nhuffman\n",
         huffman_lines + apart_from_tablecoder + "huffman\n"},
        {"equal counts taken in another order",
         worked_example,
         "E 00\nT 01\nA 100\nN 101\nspace 11\n",
         {0, 0},
         huffman_lines +
             "Apart from treecoder's build: at merge 2 the table joins #1 with space, not T;\n"
             "    at merge 3 the table joins space with #1, not E\n"
             "huffman\n",
         huffman_lines + apart_from_tablecoder + "huffman\n"},
        // As short as Huffman's, but the rarest two, A and B, are no siblings.
        {"ABCCDD",
         "ABCCDD",
         "A 00\nC 01\nB 10\nD 11\n",
         {3, 3},
         "Codes: every symbol of the text has one (4 symbols)\n"
         "Prefix code: yes\n"
         "Complete: yes, the Kraft sum is 1\n"
         "Cost: 12 bits for the 6 symbols counted, as many as Huffman's 12\n"
         "Huffman code: no: merge 1 must join A and B, the least frequent (count 1), but\n"
         "    in the table A's sibling is C (count 2) and B's sibling is D (count 2)\n"
         "optimal\n"},
        {"a longer table",
         worked_example,
         "space 00\nE 01\nA 100\nN 1010\nT 11\n",
         {3, 3},
         "Codes: every symbol of the text has one (5 symbols)\n"
         "Prefix code: yes\n"
         "Complete: no, the Kraft sum is 15/16; codes that could still be added: 1011\n"
         "Cost: 19 bits for the 8 symbols counted, 1 more than Huffman's 18\n"
         "Huffman code: no: merge 1 must join A and N, the least frequent (count 1), but\n"
         "    in the table A's sibling is the branch to N (count 1) and N has no sibling\n"
         "longer\n"},
        {"a table that is no prefix code",
         worked_example,
         "space 00\nE 0\nA 100\nN 101\nT 11\n",
         {3, 3},
         "Codes: every symbol of the text has one (5 symbols)\n"
         "Prefix code: no, '0' of E (line 2) begins '00' of the space (line 1)\n"
         "Complete: the Kraft sum is 5/4, above 1: no prefix code has these lengths\n"
         "Cost: 16 bits for the 8 symbols counted, 2 fewer than Huffman's 18, but bits of\n"
         "    a code that is no prefix code can be read more than one way\n"
         "Huffman code: no, a Huffman code is a prefix code\n"
         "not-prefix\n"},
        {"a table missing a symbol",
         worked_example,
         "space 00\nE 01\nA 100\nN 101\n",
         {3, 3},
         "Codes: 1 of the text's 5 symbols has none: T (count 2)\n"
         "Prefix code: yes\n"
         "Complete: no, the Kraft sum is 3/4; codes that could still be added: 11\n"
         "Cost: none, since symbols of the text have no code; Huffman's 18 bits for the 8\n"
         "    symbols counted\n"
         "Huffman code: no, a Huffman code has a code for every symbol\n"
         "missing\n"},
        // treecoder gives a lone symbol the empty code: one bit is a bit too many.
        {"one symbol with a code of one bit",
         "aaaa",
         "A 0\n",
         {3, 3},
         "Codes: every symbol of the text has one (1 symbol)\n"
         "Prefix code: yes\n"
         "Complete: no, the Kraft sum is 1/2; codes that could still be added: 1\n"
         "Cost: 4 bits for the 4 symbols counted, 4 more than Huffman's 0\n"
         "Huffman code: no: with every merge made, A (count 4) still lies 1 branch below\n"
         "    the table's root with nothing of the text beside it, so every code below it\n"
         "    could be 1 bit shorter\n"
         "longer\n"},
    };
    for (const auto& c : cases) {
        // Must come before the table is chosen, since own_table() runs a program on this very
        // file.
        write_file(dir() / "input.txt", c.text);
        for (const std::string& program : programs) {
            const bool tree = program == treecoder;
            // The first marker asks the program under test for its table, the second asks the
            // other program, and anything else is the table itself. The markers are turned into
            // std::string so that their characters are compared and not their addresses.
            const std::string table = c.table == std::string(own) ? own_table(program, "input.txt")
                                      : c.table == std::string(others)
                                          ? own_table(tree ? tablecoder : treecoder, "input.txt")
                                          : c.table;
            write_file(dir() / "table.txt", table);
            const command_run checked = run(program, {"--check-table=table.txt", "input.txt"});
            // Where the two programs print alike, one expectation stands for both.
            const std::string& expected =
                tree || c.tablecoder_out.empty() ? c.treecoder_out : c.tablecoder_out;
            // The whole output is compared, so an added, missing or differently wrapped line
            // fails, not just a wrong verdict.
            EXPECT_EQ(checked.out, expected) << c.name << ", " << program;
            EXPECT_EQ(checked.err, "") << c.name << ", " << program;
            EXPECT_EQ(checked.status, c.status[tree ? 0 : 1]) << c.name << ", " << program;
            // With -q the verdict alone, and the same status, for a grader's loop.
            const command_run quiet = run(program, {"-q", "--check-table=table.txt", "input.txt"});
            // The verdict is the last line of the full report. The search for a line end starts
            // before the final one, at size - 2, and what follows the line end it finds is the
            // verdict with its own line end.
            EXPECT_EQ(quiet.out, expected.substr(expected.rfind('\n', expected.size() - 2) + 1))
                << c.name << ", " << program;
            EXPECT_EQ(quiet.status, checked.status) << c.name << ", " << program;
        }
    }
}

// First one table in three forms, which must give the same report, then inputs that must end with
// status 1, one error and nothing on standard output.
TEST_F(teacher_tools, check_table_reads_every_form_of_table_and_refuses_what_it_cannot_read) {
    write_file(dir() / "input.txt", worked_example);
    // Without -q the table stands among the rest of what a run prints, so the reader has to find
    // it there.
    write_file(dir() / "dialogue.txt", run(treecoder, {"-a1", "-o", "/dev/null", "input.txt"}).out);
    // The same table once more, this time inside the program's JSON document.
    write_file(dir() / "views.json", run(treecoder, {"--json", "input.txt"}).out);
    // The short form, a symbol and its code on each line. These are the codes treecoder itself
    // builds for the worked example, so the verdict is "same" here as for the other two files.
    write_file(dir() / "short.txt", "space 00\nE 01\nA 100\nN 101\nT 11\n");
    for (const char* table : {"dialogue.txt", "views.json", "short.txt"}) {
        const command_run checked =
            run(treecoder, {std::string("--check-table=") + table, "input.txt"});
        EXPECT_EQ(checked.out, huffman_lines + "same\n") << table;
        EXPECT_EQ(checked.status, 0) << table;
        // The text on standard input, as everywhere.
        EXPECT_EQ(run(treecoder, {std::string("--check-table=") + table, "-"}, worked_example).out,
                  huffman_lines + "same\n")
            << table;
    }
    // The two codes by themselves would make a complete prefix code, so it is the repeated symbol
    // alone that gets this table refused.
    write_file(dir() / "twice.txt", "E 0\nE 1\n");
    const struct {
        std::vector<std::string> arguments;
        const char* error;
        // Marks the row that names no text. The program then falls back on IronHeel.txt, which
        // this scratch directory does not hold, and prints a hint after the error.
        bool default_text = false;
    } refused[] = {
        {{"--check-table=twice.txt", "input.txt"},
         "twice.txt: line 2: E is given twice (line 1 too)"},
        {{"--check-table=missing.txt", "input.txt"}, "missing.txt: No such file or directory"},
        {{"--check-table=short.txt", "missing.txt"}, "missing.txt: No such file or directory"},
        {{"--check-table=short.txt"}, "IronHeel.txt: No such file or directory", true},
    };
    for (const auto& r : refused) {
        for (const std::string& program : programs) {
            const command_run checked = run(program, r.arguments);
            // The default text, missing, with the hint that a run elsewhere gets.
            const std::string hint = name_of(program) +
                                     ": run it in a folder that holds IronHeel.txt (examples/ "
                                     "has a sample), or name the text to code; see '" +
                                     name_of(program) + " --help'\n";
            // The hint is expected only where the missing text was the default one. A text named
            // on the command line and not found gets the error line alone.
            EXPECT_EQ(checked.err,
                      name_of(program) + ": " + r.error + "\n" + (r.default_text ? hint : ""))
                << r.arguments[0];
            // A refused check prints no partial findings, so a caller that reads standard output
            // cannot take them for a result.
            EXPECT_EQ(checked.out, "") << r.arguments[0];
            EXPECT_EQ(checked.status, 1) << r.arguments[0];
        }
    }
}

// The table of one text encodes another, and --decode-with of the same table reads it back as
// the text folded: letters in capitals, every other character a space.
TEST_F(teacher_tools, encode_with_a_table_of_another_text_decodes_back) {
    write_file(dir() / "sample.txt", read_file(fs::path(SAMPLE_DIR) / "IronHeel.txt"));
    const struct {
        const char* text;
        const char* folded;
    } messages[] = {
        {" AENT ET", " AENT ET"},
        // A comma and a space, four digits, a full stop and a line end: eight spaces.
        {"The Iron Heel, 1907.\n", "THE IRON HEEL        "},
        {"", ""},
    };
    // Each program encodes and decodes with its own table and with the other's, which makes four
    // pairings. The table is taken from the long sample because a letter without a code would get
    // the message refused.
    for (const std::string& program : programs) {
        // A text's own table encodes it as -c does.
        write_file(dir() / "table.txt", own_table(program, "sample.txt"));
        // -c builds its codes from the text it encodes, so with the table of that same text both
        // ways must print identical bits.
        EXPECT_EQ(run(program, {"--encode-with=table.txt", "sample.txt"}).out,
                  run(program, {"-c", "sample.txt"}).out);
        for (const std::string& table_of : programs) {
            write_file(dir() / "table.txt", own_table(table_of, "sample.txt"));
            for (const auto& m : messages) {
                write_file(dir() / "message.txt", m.text);
                const command_run encoded =
                    run(program, {"--encode-with=table.txt", "message.txt"});
                // Stops the test on a failed encoding, since the decoding below would then work on
                // bits that are not the message's.
                ASSERT_EQ(encoded.status, 0) << encoded.err;
                EXPECT_EQ(encoded.err, "");
                // Not even a line end may follow the digits. For the empty message the output is
                // empty and the search finds nothing either, so the check holds there too.
                EXPECT_EQ(encoded.out.find_first_not_of("01"), std::string::npos) << encoded.out;
                write_file(dir() / "bits.txt", encoded.out);
                const command_run decoded = run(program, {"--decode-with=table.txt", "bits.txt"});
                // Decoding adds one line end of its own after the text, so the empty message comes
                // back as a single line end.
                EXPECT_EQ(decoded.out, std::string(m.folded) + "\n") << m.text;
                EXPECT_EQ(decoded.status, 0);
                // The text on standard input encodes alike.
                EXPECT_EQ(run(program, {"--encode-with=table.txt", "-"}, m.text).out, encoded.out);
            }
        }
    }
}

// Each case fails at a different point: a small letter, a capital, a character coded as a space,
// and a table whose code is too long. The error gives the line and column in the message, or the
// line in the table when the table is at fault.
TEST_F(teacher_tools, encode_with_refuses_a_character_without_a_code_and_prints_nothing) {
    write_file(dir() / "table.txt", "E 0\nT 10\nspace 11\n");
    write_file(dir() / "no_space.txt", "E 0\nT 1\n");
    // One bit over the limit. The deepest Huffman tree of 27 symbols adds one symbol per level, so
    // its longest code has 27 - 1 = 26 bits.
    write_file(dir() / "long.txt", "E 0\nT " + std::string(27, '1') + "\n");
    write_file(dir() / "message.txt", "TEE TEE\nTEE tea\n");
    const struct {
        const char* table;
        std::string text;
        std::string error;
    } cases[] = {
        // A capital is named as it stands, a small letter with the symbol it is coded as.
        {"table.txt", "TEE TEE\nTEE tea\n",
         "message.txt: line 2, column 7: 'a' is coded as A, "
         "which has no code in table.txt"},
        {"table.txt", "TEA", "message.txt: line 1, column 3: 'A' has no code in table.txt"},
        // Counting skips a full stop, but encoding codes it as a space.
        {"no_space.txt", "TE.",
         "message.txt: line 1, column 3: '.' is coded as a space, which "
         "has no code in no_space.txt"},
        {"long.txt", "TE",
         "long.txt: line 2: the code of T has 27 bits; encoding takes 26 at "
         "most, as many as a Huffman code of 27 symbols needs"},
    };
    for (const auto& c : cases) {
        write_file(dir() / "message.txt", c.text);
        for (const std::string& program : programs) {
            const command_run refused =
                run(program, {std::string("--encode-with=") + c.table, "message.txt"});
            EXPECT_EQ(refused.err, name_of(program) + ": " + c.error + "\n") << c.text;
            // The characters before the bad one have codes, yet none of their bits may appear.
            // Half an encoding on standard output could be taken for a whole one.
            EXPECT_EQ(refused.out, "") << c.text;
            EXPECT_EQ(refused.status, 1) << c.text;
        }
    }
}

// A table short of a code encodes what it can, after the warning --decode-with gives.
TEST_F(teacher_tools, encode_with_warns_of_a_table_with_room_for_more_codes) {
    // The lengths 1 and 2 give 1/2 + 1/4 = 3/4, which leaves room for exactly the code 11. T, E, E
    // is then 10, 0, 0, the 1000 expected below, and the warning does not change the status.
    write_file(dir() / "table.txt", "E 0\nT 10\n");
    write_file(dir() / "message.txt", "TEE");
    const command_run encoded = run(tablecoder, {"--encode-with=table.txt", "message.txt"});
    EXPECT_EQ(encoded.out, "1000");
    EXPECT_EQ(encoded.err,
              "tablecoder: table.txt: warning: the codes are not complete, their Kraft sum is "
              "3/4, below 1: these could still be added: 11\n");
    EXPECT_EQ(encoded.status, 0);
}

// The text of a sheet, small enough to read, long enough for passages of several words.
const char sheet_text[] =
    "The keeper of the north light was a lonely man; he kept the lamp, the log and the "
    "weather, and on clear nights he counted ships that passed far out to sea.\n";

// The sheet is compared whole and then printed a second time, so both its layout and the choices
// made from the seed are fixed. Any change to how a passage or message is picked shows up here.
TEST_F(teacher_tools, a_worksheet_and_its_answers_are_the_same_for_a_seed_on_every_run) {
    write_file(dir() / "text.txt", sheet_text);
    // The passage is made of whole words, so it may fall short of the length asked for. Here it
    // has 29 characters, and the next word, "out", with its space would make 33, above 30.
    const command_run sheet = run(treecoder, {"--worksheet=7", "--length=30", "text.txt"});
    EXPECT_EQ(sheet.out,
              "Worksheet 7 (treecoder)\n"
              "\n"
              "The passage, 29 characters:\n"
              "    COUNTED SHIPS THAT PASSED FAR\n"
              "\n"
              "1. Count each symbol of the passage, build its Huffman tree as treecoder does\n"
              "   (before each merge the exchange sort, heaviest first; the last entry goes on\n"
              "   the 0 side) and write down each symbol's code.\n"
              "    Symbol  Count  Code\n"
              "    space   _____  __________________________\n"
              "    A       _____  __________________________\n"
              "    C       _____  __________________________\n"
              "    D       _____  __________________________\n"
              "    E       _____  __________________________\n"
              "    F       _____  __________________________\n"
              "    H       _____  __________________________\n"
              "    I       _____  __________________________\n"
              "    N       _____  __________________________\n"
              "    O       _____  __________________________\n"
              "    P       _____  __________________________\n"
              "    R       _____  __________________________\n"
              "    S       _____  __________________________\n"
              "    T       _____  __________________________\n"
              "    U       _____  __________________________\n"
              "\n"
              "2. Encode this message with your codes:\n"
              "    COUNTED FAR\n"
              "    ____________________________________________________________________________\n"
              "\n"
              "3. Decode these bits with your codes:\n"
              "    1001100000101011100011000111101100001111101011101010\n"
              "    ____________________________________________________________________________\n");
    EXPECT_EQ(sheet.err, "");
    EXPECT_EQ(sheet.status, 0);
    EXPECT_EQ(run(treecoder, {"--worksheet=7", "--length=30", "text.txt"}).out, sheet.out);
    // The same seed and length as the sheet, or the answers would belong to another passage. The
    // key is long, so its start and end are compared literally and its middle against the output
    // of other runs.
    const command_run answers =
        run(treecoder, {"--worksheet=7", "--length=30", "--answers", "text.txt"});
    EXPECT_TRUE(answers.out.starts_with(
        "Answers to worksheet 7 (treecoder)\n"
        "\n"
        "The passage, 29 characters:\n"
        "    COUNTED SHIPS THAT PASSED FAR\n"
        "\n"
        "1. The counts, out of 29: space 4, A 3, C 1, D 2, E 2, F 1, H 2, I 1, N 1, O 1,\n"
        "   P 2, R 1, S 4, T 3, U 1.\n"
        "The build:\n"
        "Weights: counts out of 29 (each entry: name, count, weight)\n"))
        << answers.out;
    EXPECT_TRUE(
        answers.out.ends_with("2. The message\n"
                              "    COUNTED FAR\n"
                              "   is encoded as\n"
                              "    0001111011000011111010111010100111101000111110\n"
                              "\n"
                              "3. The bits decode as\n"
                              "    SHIPS COUNTED\n"))
        << answers.out;
    // The trace and the table of the key are those of the passage itself.
    write_file(dir() / "passage.txt", "COUNTED SHIPS THAT PASSED FAR");
    // The build in the key must be what --trace prints for the passage alone, so the expectation
    // comes from the program and not from a copy of the trace kept here.
    const std::string trace = run(treecoder, {"--trace", "passage.txt"}).out;
    const std::string table = own_table(treecoder, "passage.txt");  // with its rate, last
    // The key leaves out the compression rate, so the table is cut just before that line. Joining
    // the trace, the heading, the table and the start of answer 2 into one string also proves that
    // they follow each other with nothing in between.
    EXPECT_NE(answers.out.find("The build:\n" + trace + "The table:\n" +
                               table.substr(0, table.rfind("Compression rate: ")) + "\n2. "),
              std::string::npos)
        << answers.out;
}

// Two seeds, two sheets: each key's table is this program's own for its passage, its encoded
// message encodes the sheet's message, and its bits decode to its decoded message.
TEST_F(teacher_tools, each_seed_gives_its_own_sheet_whose_answers_the_tools_confirm) {
    // The long sample gives the seeds many passages to choose from, which the comparison of the
    // two sheets at the end depends on.
    write_file(dir() / "sample.txt", read_file(fs::path(SAMPLE_DIR) / "IronHeel.txt"));
    for (const std::string& program : programs) {
        // Gathered over the seeds of one program and declared inside its loop, so entries 0 and 1
        // are the two seeds' results for that program.
        std::vector<std::string> passages;
        std::vector<std::string> messages;
        for (const char* seed : {"7", "Ada"}) {
            const std::string what = program + " " + seed;
            const std::string worksheet = std::string("--worksheet=") + seed;
            // Sheet and key come from two separate runs that share only the seed and the text.
            // Their passage, message and bits must agree, or a printed key would not fit the sheet
            // handed out.
            const command_run sheet = run(program, {worksheet, "--json", "sample.txt"});
            const command_run key = run(program, {worksheet, "--answers", "--json", "sample.txt"});
            // The parser throws on text that is not JSON, so a failed run is stopped here, with
            // the program's own error in the message.
            ASSERT_EQ(sheet.status, 0) << sheet.err;
            ASSERT_EQ(key.status, 0) << key.err;
            const nlohmann::json s = nlohmann::json::parse(sheet.out);
            const nlohmann::json k = nlohmann::json::parse(key.out);
            EXPECT_EQ(s["passage"], k["passage"]) << what;
            EXPECT_EQ(s["encode"]["message"], k["encode"]["message"]) << what;
            EXPECT_EQ(s["decode"]["bits"], k["decode"]["bits"]) << what;
            const std::string passage = k["passage"];
            // No --length is given in these runs, so this holds the passage to the length a sheet
            // has by default.
            EXPECT_LE(passage.size(), 40U) << what;
            EXPECT_EQ(passage.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ "), std::string::npos);
            passages.push_back(passage);
            messages.push_back(k["encode"]["message"]);
            write_file(dir() / "passage.txt", passage);
            write_file(dir() / "key.json", key.out);
            // The key's document is itself a table that the tools can read. The verdict must be
            // "same" and not just "huffman": a pupil who follows this program's build has to
            // arrive at exactly these codes.
            const command_run checked = run(program, {"--check-table=key.json", "passage.txt"});
            EXPECT_TRUE(checked.out.ends_with("\nsame\n")) << what << "\n" << checked.out;
            EXPECT_EQ(checked.status, 0) << what;
            write_file(dir() / "message.txt", k["encode"]["message"].get<std::string>());
            // The encoder prints bits without a line end, so they can be compared directly with
            // the key's string. The decoder below adds one, which is why its expectation has it.
            EXPECT_EQ(run(program, {"--encode-with=key.json", "message.txt"}).out,
                      k["encode"]["bits"])
                << what;
            write_file(dir() / "bits.txt", k["decode"]["bits"].get<std::string>());
            EXPECT_EQ(run(program, {"--decode-with=key.json", "bits.txt"}).out,
                      k["decode"]["message"].get<std::string>() + "\n")
                << what;
            // If both tasks used one message, the bits of the third task would give away the
            // answer to the second.
            EXPECT_NE(k["decode"]["message"], k["encode"]["message"]) << what;
        }
        // Both the passages and the messages must differ. Otherwise a change of seed would hand
        // out the same exercise again.
        EXPECT_NE(passages[0], passages[1]) << program;
        EXPECT_NE(messages[0], messages[1]) << program;
    }
}

// The two ends of what a text can offer: one with no letter is refused with status 1, and one
// shorter than a passage may be is used from start to end.
TEST_F(teacher_tools, a_worksheet_needs_a_letter_and_takes_a_short_text_whole) {
    write_file(dir() / "digits.txt", "1984.\n");
    // Here the leading spaces, the comma with its space and the closing mark with its line end do
    // not each become a space, as they do in encoding. The passage has a single space between its
    // words and none at its ends.
    write_file(dir() / "short.txt", "  Ship, ahoy!\n");
    for (const std::string& program : programs) {
        const command_run none = run(program, {"--worksheet=1", "digits.txt"});
        EXPECT_EQ(none.err,
                  name_of(program) + ": digits.txt: holds no letter to take a passage from\n");
        EXPECT_EQ(none.out, "");
        EXPECT_EQ(none.status, 1);
        const command_run whole =
            run(program, {"--worksheet=1", "--answers", "--json", "short.txt"});
        EXPECT_EQ(nlohmann::json::parse(whole.out)["passage"], "SHIP AHOY") << program;
    }
}

// A passage of one word has no space, so its table has no code that could join two words.
TEST_F(teacher_tools, a_worksheet_of_one_word_asks_for_that_word_alone) {
    write_file(dir() / "word.txt", "Ahoy!\n");
    for (const std::string& program : programs) {
        // Both tasks can use just the one word here, so unlike the sheets of the long text they
        // must end up with the same message and the same bits.
        const command_run key = run(program, {"--worksheet=1", "--answers", "--json", "word.txt"});
        ASSERT_EQ(key.status, 0) << program << ": " << key.err;
        EXPECT_EQ(key.err, "") << program;
        const nlohmann::json k = nlohmann::json::parse(key.out);
        EXPECT_EQ(k["passage"], "AHOY") << program;
        EXPECT_EQ(k["encode"]["message"], "AHOY") << program;
        EXPECT_EQ(k["decode"]["message"], "AHOY") << program;
        // Rebuilds the bits from the key's own table, letter by letter in the order of the word.
        // This ties the message, the table and the bits together without fixing codes that differ
        // between the programs.
        std::string bits;
        for (const char letter : std::string("AHOY")) {
            for (const nlohmann::json& row : k["table"]) {
                // Rows of other symbols are passed over. A letter with no row would add nothing
                // and leave the string too short, so the comparison below would fail.
                if (row["symbol"] == std::string(1, letter)) {
                    bits += row["code"].get<std::string>();
                }
            }
        }
        EXPECT_EQ(k["encode"]["bits"], bits) << program;
        EXPECT_EQ(k["decode"]["bits"], bits) << program;
    }
}

// A tool's results are worth nothing unless they all reach standard output: a full or closed one
// ends each tool with status 1 and one line, as it ends a run.
TEST_F(teacher_tools, each_tool_fails_when_standard_output_fails) {
    // The table is made from this same text, so the checks have findings to print and the encoding
    // finds a code for each character.
    write_file(dir() / "text.txt", worked_example);
    const struct {
        const char* name;
        output_kind output;
        // The system's own wording for the failed write: a full device for the first row, a
        // descriptor that is not open for the second.
        const char* reason;
    } outputs[] = {
        {"full", output_kind::to_path, "No space left on device"},
        {"closed", output_kind::closed, "Bad file descriptor"},
    };
    for (const std::string& program : programs) {
        write_file(dir() / "table.txt", own_table(program, "text.txt"));
        // The list is a temporary, but the range-based for keeps it alive until the loop ends, so
        // the reference to each tool stays valid.
        for (const std::vector<std::string>& tool :
             std::vector<std::vector<std::string>>{{"--check-table=table.txt"},
                                                   {"-q", "--check-table=table.txt"},
                                                   {"--encode-with=table.txt"},
                                                   {"--worksheet=7"},
                                                   {"--worksheet=7", "--answers"}}) {
            for (const auto& o : outputs) {
                SCOPED_TRACE(name_of(program) + " " + tool.back() + ", " + o.name);
                run_setup setup;
                setup.arguments = tool;
                setup.arguments.emplace_back("text.txt");
                setup.answers = "";
                // The same command first has to succeed with a working output. Only then does the
                // status 1 below speak for the failed output and not for a bad option or a missing
                // file.
                ASSERT_EQ(run_program(program, dir(), setup).status, 0);
                // The setup is used again with nothing but the output changed, so both runs have
                // the same arguments and input.
                setup.output = o.output;
                setup.output_path = "/dev/full";
                const program_run run = run_program(program, dir(), setup);
                EXPECT_EQ(run.status, 1);
                // The whole of standard error is compared, so a second message about the same
                // failure would be caught as well as a missing one.
                EXPECT_EQ(run.errors, name_of(program) +
                                          ": write error on standard output: " + o.reason + "\n");
            }
        }
    }
}

}  // namespace
