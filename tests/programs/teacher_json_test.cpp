// SPDX-License-Identifier: MIT
// teacher_json_test.cpp -- the --json documents of the teacher's tools: valid against the schema
// (by python3-jsonschema, a validator that is not this project's), and saying what the text
// says: the check's lines, verdict and status, the encoding's bits.
#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "command_runner.h"
#include "file_io.h"
#include "test_files.h"

namespace {

using json = nlohmann::json;

// The paths are strings, not fs::path, because run() puts them into the argument list as its first
// element. Both tests go through the whole list, so each expectation below has to hold for both
// programs.
const std::string programs[] = {TREECODER_PATH, TABLECODER_PATH};

class teacher_json : public in_scratch_dir {
  protected:
    // The argument list is taken by value because the program is inserted at its front. The
    // command runs inside the scratch directory, which is why the tests can name input.txt or
    // table.txt without a path.
    command_run run(const std::string& program, std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), program);
        return run_command(arguments, dir());
    }
};

// The tables of every verdict, on the text they are checked against.
const struct {
    const char* text;
    const char* table;
} checks[] = {
    {" AENT ET", "space 00\nE 01\nA 100\nN 101\nT 11\n"},   // same for treecoder
    {" AENT ET", "space 10\nE 11\nA 000\nN 001\nT 01\n"},   // huffman, swapped
    {" AENT ET", "E 00\nT 01\nA 100\nN 101\nspace 11\n"},   // huffman, reordered
    {"ABCCDD", "A 00\nC 01\nB 10\nD 11\n"},                 // optimal
    {" AENT ET", "space 00\nE 01\nA 100\nN 1010\nT 11\n"},  // longer
    {" AENT ET", "space 00\nE 0\nA 100\nN 101\nT 11\n"},    // not-prefix
    {" AENT ET", "space 00\nE 01\nA 100\nN 101\n"},         // missing
    {"aaaa", "A 0\n"},                                      // longer, a branch alone
    {"1984.\n", "E 0\nT 1\n"},                              // no symbol at all
};

// Collects documents from the check, the worksheet and the encoding of both programs, then hands
// them all to one validator process at the end. Without Python the documents are still produced
// and their statuses checked.
TEST_F(teacher_json, every_document_of_the_tools_is_valid_against_the_schema) {
    write_file(dir() / "sample.txt", read_file(std::filesystem::path(SAMPLE_DIR) / "IronHeel.txt"));
    std::vector<std::string> names;
    int number = 0;
    // Status 3 is accepted beside 0 because a check ends with it when the verdict is, for example,
    // longer or missing, and it still prints a full document. Status 1, a refusal, fails here. The
    // number goes up across both programs, so no document overwrites an earlier one, while
    // input.txt and table.txt are rewritten for each case.
    const auto keep = [&](const command_run& printed, const std::string& what) {
        EXPECT_TRUE(printed.status == 0 || printed.status == 3) << what << ": " << printed.err;
        const std::string name = "document" + std::to_string(++number) + ".json";
        write_file(dir() / name, printed.out);
        names.push_back(name);
    };
    for (const std::string& program : programs) {
        for (const auto& c : checks) {
            write_file(dir() / "input.txt", c.text);
            write_file(dir() / "table.txt", c.table);
            keep(run(program, {"--check-table=table.txt", "--json", "input.txt"}), c.table);
            // The encoded text goes to /dev/null, so standard output holds the statistics table,
            // which the next check reads back as own.txt.
            const command_run table = run(program, {"-qa1", "-o", "/dev/null", "input.txt"});
            write_file(dir() / "own.txt", table.out);
            const command_run own = run(program, {"--check-table=own.txt", "--json", "input.txt"});
            // The message is compared whole, with treecoder's name in it, so the same refusal from
            // tablecoder would not be skipped: it would reach keep() and fail there on its status.
            if (own.err == "treecoder: own.txt: no codes\n") {
                continue;  // treecoder's table of a text of no symbol has no row
            }
            keep(own, c.text);
        }
        for (const char* seed : {"7", "Ada"}) {
            const std::string worksheet = std::string("--worksheet=") + seed;
            keep(run(program, {worksheet, "--json", "sample.txt"}), seed);
            keep(run(program, {worksheet, "--answers", "--json", "sample.txt"}), seed);
        }
        write_file(dir() / "table.txt", "space 00\nE 01\nA 100\nN 101\nT 11\n");
        // The empty text is here so that a document with nothing encoded is validated too.
        for (const char* text : {" AENT ET", ""}) {
            write_file(dir() / "input.txt", text);
            keep(run(program, {"--encode-with=table.txt", "--json", "input.txt"}), text);
        }
    }
#ifdef PYTHON3_PATH
    write_file(dir() / "validate.py",
               "import json, sys, jsonschema\n"
               "schema = json.load(open(sys.argv[1]))\n"
               "jsonschema.Draft202012Validator.check_schema(schema)\n"
               "for name in sys.argv[2:]:\n"
               "    jsonschema.Draft202012Validator(schema).validate(json.load(open(name)))\n"
               "print('valid')\n");
    // The order matters to the script: the schema is sys.argv[1] and the names after it are the
    // documents. The first invalid one raises an exception, so "valid" is not printed and the
    // status is not 0.
    std::vector<std::string> check = {PYTHON3_PATH, "validate.py", SCHEMA_PATH};
    check.insert(check.end(), names.begin(), names.end());
    const command_run validated = run_command(check, dir());
    EXPECT_EQ(validated.err, "");
    EXPECT_EQ(validated.out, "valid\n");
    EXPECT_EQ(validated.status, 0);
#else
    std::printf("the documents are not checked against the schema: no python3-jsonschema\n");
#endif
}

TEST_F(teacher_json, the_documents_say_what_the_text_says) {
    for (const std::string& program : programs) {
        for (const auto& c : checks) {
            write_file(dir() / "input.txt", c.text);
            write_file(dir() / "table.txt", c.table);
            // The width is far beyond the length of a finding, so that none is wrapped and each
            // printed line can match one element of the document's "lines".
            const command_run text =
                run(program, {"--check-table=table.txt", "--width=10000", "input.txt"});
            const command_run document =
                run(program, {"--check-table=table.txt", "--json", "input.txt"});
            const json found = json::parse(document.out);
            std::string lines;
            for (const json& line : found["lines"]) {
                lines += line.get<std::string>() + "\n";
            }
            EXPECT_EQ(lines, text.out) << c.table;
            // Takes the last line of the text: the search starts at size - 2 to step over the
            // final line end. For "a\nsame\n", of size 7, it starts at 5, finds the line end at 1
            // and keeps "same\n" from 2 on.
            EXPECT_EQ(found["verdict"].get<std::string>() + "\n",
                      text.out.substr(text.out.rfind('\n', text.out.size() - 2) + 1))
                << c.table;
            EXPECT_EQ(found["status"], text.status) << c.table;
            EXPECT_EQ(document.status, text.status) << c.table;
        }
        write_file(dir() / "table.txt", "space 00\nE 01\nA 100\nN 101\nT 11\n");
        write_file(dir() / "input.txt", "TEN ANTE EATEN");
        const json encoding =
            json::parse(run(program, {"--encode-with=table.txt", "--json", "input.txt"}).out);
        const std::string bits = run(program, {"--encode-with=table.txt", "input.txt"}).out;
        EXPECT_EQ(encoding["bits"], bits);
        // With this table A and N take 3 bits and the others 2. The 14 characters hold two A and
        // three N, so the length is 5 * 3 + 9 * 2 = 33. The plain output must be the bits with no
        // line end, or the two sizes would differ.
        EXPECT_EQ(encoding["length"], bits.size());
        EXPECT_EQ(encoding["characters"], 14);
    }
}

}  // namespace
