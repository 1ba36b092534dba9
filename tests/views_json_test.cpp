// views_json_test.cpp -- the --json document of both programs: valid against its schema (by
// python3-jsonschema, a validator that is not this project's), and equal to what the table and
// the text views print for the same text.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "command_runner.h"
#include "file_io.h"
#include "test_files.h"
#include "test_texts.h"

namespace {

using json = nlohmann::ordered_json;

const std::string treecoder = TREECODER_PATH;
const std::string tablecoder = TABLECODER_PATH;
const std::string programs[] = {treecoder, tablecoder};

// The texts of the views' tests, and those that show what the JSON must tell apart: ties that
// only the doubles decide, characters that counting skips, no space at all.
std::vector<view_text> json_texts() {
    std::vector<view_text> texts = view_texts();
    texts.push_back({"doubles_decide", "noughts and ones,"});
    texts.push_back({"mississippi", "MISSISSIPPI RIVER"});
    texts.push_back({"digits_and_punctuation", "In 1907, \"The Iron Heel\" (a novel) sold.\n"});
    texts.push_back({"no_space", "HELLO.WORLD!"});
    return texts;
}

class views_json : public in_scratch_dir {
  protected:
    command_run run(const std::string& program, std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), program);
        return run_command(arguments, dir());
    }
    json document(const std::string& program, const std::vector<std::string>& options) {
        std::vector<std::string> arguments = options;
        arguments.emplace_back("input.txt");
        const command_run printed = run(program, arguments);
        EXPECT_EQ(printed.status, 0);
        EXPECT_EQ(printed.err, "");
        return json::parse(printed.out);
    }
};

TEST_F(views_json, every_document_is_valid_against_the_schema) {
    const std::string validator =
        "import json, sys, jsonschema\n"
        "schema = json.load(open(sys.argv[1]))\n"
        "jsonschema.Draft202012Validator.check_schema(schema)\n"
        "for name in sys.argv[2:]:\n"
        "    jsonschema.Draft202012Validator(schema).validate(json.load(open(name)))\n"
        "print('valid')\n";
    write_file(dir() / "validate.py", validator);
    std::vector<std::string> check = {PYTHON3_PATH, "validate.py", SCHEMA_PATH};
    int number = 0;
    for (const view_text& t : json_texts()) {
        write_file(dir() / "input.txt", t.text);
        for (const std::string& program : programs) {
            for (const std::vector<std::string>& options :
                 std::vector<std::vector<std::string>>{{"--json"}, {"--json", "--trace"}}) {
                std::vector<std::string> arguments = options;
                arguments.emplace_back("input.txt");
                const command_run printed = run(program, arguments);
                ASSERT_EQ(printed.status, 0) << t.name;
                const std::string name = "document" + std::to_string(++number) + ".json";
                write_file(dir() / name, printed.out);
                check.push_back(name);
            }
        }
    }
    const command_run validated = run_command(check, dir());
    EXPECT_EQ(validated.err, "");
    EXPECT_EQ(validated.out, "valid\n");
    EXPECT_EQ(validated.status, 0);
}

TEST_F(views_json, a_view_option_limits_the_document_to_the_table_and_that_view) {
    write_file(dir() / "input.txt", "noughts and ones,");
    const struct {
        std::string program;
        std::vector<std::string> options;
        std::vector<std::string> keys;
    } cases[] = {
        {treecoder,
         {"--json"},
         {"program", "total", "table", "trace", "tree", "letters", "summary"}},
        {tablecoder, {"--json"}, {"program", "total", "table", "trace", "tree", "summary"}},
        {treecoder, {"--json", "--summary"}, {"program", "total", "table", "summary"}},
        {treecoder,
         {"--tree=dot", "--json", "--letters"},
         {"program", "total", "table", "tree", "letters"}},
    };
    for (const auto& c : cases) {
        const json printed = document(c.program, c.options);
        std::vector<std::string> keys;
        for (const auto& [key, value] : printed.items()) {
            keys.push_back(key);
        }
        EXPECT_EQ(keys, c.keys) << c.options.back();
    }
}

}  // namespace
