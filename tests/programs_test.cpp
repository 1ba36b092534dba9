// programs_test.cpp -- both programs run end to end in a scratch folder, compared byte for byte.
//
// Each case lays out a folder (an input text, and a stale encoded file from an earlier run),
// runs the program with piped answers and records its standard output, the encoded file and
// the exit status. The record must equal the golden file tests/golden/CASE.PROGRAM.txt. After a
// deliberate change of behaviour, run the tests with HUFFMAN_UPDATE_GOLDEN=1 to write the
// records anew, and read the diff before committing it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "input_text.h"
#include "program_runner.h"
#include "test_files.h"
#include "test_texts.h"

namespace fs = std::filesystem;
using huffman::fold_for_encode;

namespace {

const fs::path programs[] = {TREECODER_PATH, TABLECODER_PATH};
const fs::path golden_dir = GOLDEN_DIR;
const char input_file_name[] = "IronHeel.txt";
const std::string stale_encoded = "stale encoded text\n";
constexpr std::size_t largest_recorded_file = 65536;

// What stands in the folder besides the input text.
enum class layout {
    text,                // "IronHeel.txt" holds the case's text
    no_input,            // there is no "IronHeel.txt"
    input_is_folder,     // "IronHeel.txt" is a folder
    input_is_dev_null,   // "IronHeel.txt" is a link to /dev/null
    encoded_is_folder,   // "IronHeel.encoded.txt" is a folder
    encoded_is_dev_full  // "IronHeel.encoded.txt" is a link to /dev/full
};

struct program_case {
    const char* name;
    std::string text;
    std::optional<std::string> answers;  // nullopt: standard input is closed
    layout folder = layout::text;
};

std::string fnv1a(const std::string& bytes) {
    std::uint64_t hash = 14695981039346656037u;
    for (const char c : bytes) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211u;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

void lay_out(const fs::path& dir, const program_case& c) {
    switch (c.folder) {
        case layout::no_input:
            break;
        case layout::input_is_folder:
            fs::create_directory(dir / input_file_name);
            break;
        case layout::input_is_dev_null:
            fs::create_symlink("/dev/null", dir / input_file_name);
            break;
        default:
            write_file(dir / input_file_name, c.text);
    }
    if (c.folder == layout::encoded_is_folder) {
        fs::create_directory(dir / "IronHeel.encoded.txt");
    } else if (c.folder == layout::encoded_is_dev_full) {
        fs::create_symlink("/dev/full", dir / "IronHeel.encoded.txt");
    } else {
        write_file(dir / "IronHeel.encoded.txt", stale_encoded);
    }
}

// The run as a text: each part headed by its size, so that the record is exact to the byte.
std::string record(const program_run& run, const fs::path& dir) {
    std::string out = "=== stdout: " + std::to_string(run.output.size()) + " bytes\n";
    out += run.output + "\n";
    const fs::path encoded = dir / "IronHeel.encoded.txt";
    if (!fs::is_regular_file(fs::symlink_status(encoded))) {
        out += "=== IronHeel.encoded.txt: not a file\n";
    } else {
        const std::string content = read_file(encoded);
        out += "=== IronHeel.encoded.txt: " + std::to_string(content.size()) + " bytes";
        if (content.size() <= largest_recorded_file) {
            out += "\n" + content + "\n";
        } else {
            out += ", fnv1a " + fnv1a(content) + "\n";
        }
    }
    out += "=== exit status: " + std::to_string(run.status) + "\n";
    return out;
}

std::string every_odd_byte() {
    std::string text = "Bytes";
    text += '\0';
    for (int byte = 128; byte < 256; ++byte) {
        text += static_cast<char>(byte);
        text += static_cast<char>('a' + byte % 26);
    }
    return text + std::string(1, '\0') + "end";
}

std::vector<program_case> cases() {
    const std::string hi = "Hi. Bye!\n";
    return {
        {"answer_1", hi, "1\n"},
        {"answer_2_then_y", hi, "2\ny\n"},
        {"answer_2_then_Y", hi, "2\nY\n"},
        {"answer_2_then_n", hi, "2\nn\n"},
        {"answer_2_then_yes", hi, "2\nyes\n"},
        {"answer_2_then_blank_y", hi, "2\n y\n"},
        {"answer_2y_on_one_line", hi, "2y\n"},
        {"answer_2_blank_line_end", hi, "2 \ny\n"},
        {"answer_2_at_end_of_input", hi, "2"},
        {"answer_after_blanks_and_empty_lines", hi, "  \n\n\t 1\n"},
        {"answer_with_plus_sign", hi, "+2\ny\n"},
        {"answer_with_leading_zeros", hi, "000000000000000000001\n"},
        {"answer_1_point_5", hi, "1.5\n"},
        {"answer_3", hi, "3\n"},
        {"answer_0", hi, "0\n"},
        {"answer_minus_1", hi, "-1\n"},
        {"answer_a_word", hi, "two\n"},
        {"answer_empty", hi, ""},
        {"answer_past_32_bits", hi, "4294967298\n"},            // 2 modulo 2^32
        {"answer_past_32_bits_negative", hi, "-4294967295\n"},  // 1 modulo 2^32
        {"answer_of_a_thousand_digits", hi, std::string(1000, '9') + "\n"},
        {"stdin_closed_at_the_menu", hi, std::nullopt},
        {"stdin_ends_at_the_question", hi, "2\n"},
        {"one_repeated_letter", "aAaAa", "2\ny\n"},
        {"one_repeated_letter_table", "aAaAa", "1\n"},
        {"no_blank_but_a_line_break", "Hello.World\n", "2\ny\n"},
        {"no_blank_but_a_line_break_table", "Hello.World\n", "1\n"},
        {"only_line_breaks", "\n\n\n\n", "1\n"},
        {"empty_input", "", "1\n"},
        {"empty_input_decoded", "", "2\ny\n"},
        {"bytes_0_and_128_to_255", every_odd_byte(), "2\ny\n"},
        {"fibonacci_counts", fibonacci_text(), "1\n"},
        {"input_missing", hi, "1\n", layout::no_input},
        {"input_is_a_folder", hi, "1\n", layout::input_is_folder},
        {"input_is_dev_null", hi, "1\n", layout::input_is_dev_null},
        {"encoded_is_a_folder", hi, "1\n", layout::encoded_is_folder},
        {"encoded_is_a_folder_option_2", hi, "2\ny\n", layout::encoded_is_folder},
        {"encoded_is_dev_full", hi, "1\n", layout::encoded_is_dev_full},
        {"encoded_is_dev_full_option_2", hi, "2\ny\n", layout::encoded_is_dev_full},
    };
}

// One golden record: a case of the table run by one of the programs.
struct golden_case {
    program_case c;
    fs::path program;
};

std::vector<golden_case> golden_cases() {
    std::vector<golden_case> all;
    for (const program_case& c : cases()) {
        for (const fs::path& program : programs) {
            all.push_back({c, program});
        }
    }
    return all;
}

class golden_record : public in_scratch_dir, public ::testing::WithParamInterface<golden_case> {};

TEST_P(golden_record, matches_the_run) {
    const program_case& c = GetParam().c;
    const fs::path& program = GetParam().program;
    lay_out(dir(), c);
    const std::string actual = record(run_program(program, dir(), c.answers), dir());
    const fs::path golden =
        golden_dir / (std::string(c.name) + "." + program.filename().string() + ".txt");
    if (std::getenv("HUFFMAN_UPDATE_GOLDEN") != nullptr) {
        write_file(golden, actual);
    } else {
        EXPECT_EQ(actual, read_file(golden)) << golden;
    }
}

INSTANTIATE_TEST_SUITE_P(programs, golden_record, ::testing::ValuesIn(golden_cases()),
                         [](const ::testing::TestParamInfo<golden_case>& param) {
                             return std::string(param.param.c.name) + "_" +
                                    param.param.program.filename().string();
                         });

using programs_end_to_end = in_scratch_dir;

TEST_F(programs_end_to_end, no_option_leaves_the_stale_encoded_file_alone) {
    for (const char* answers : {"3\n", "0\n", "-1\n", "x\n", "", "4294967297\n"}) {
        for (const fs::path& program : programs) {
            const fs::path folder = dir() / program.filename();
            fs::create_directories(folder);
            lay_out(folder, {"", "Hi. Bye!\n", answers});
            const program_run run = run_program(program, folder, answers);
            EXPECT_EQ(run.status, 0) << answers;
            EXPECT_EQ(read_file(folder / "IronHeel.encoded.txt"), stale_encoded) << answers;
            EXPECT_TRUE(run.output.ends_with("ciphered text): ")) << answers;
        }
    }
}

// Decoding gives back the text as the encoding fold sees it: capitals and spaces, one line.
std::string folded_for_encoding(const std::string& text) {
    std::string folded;
    for (const char c : text) {
        folded += fold_for_encode(static_cast<unsigned char>(c));
    }
    return folded;
}

TEST_F(programs_end_to_end, decode_the_sample_and_the_longest_codes_back_to_the_folded_text) {
    const std::string sample = read_file(fs::path(SAMPLE_DIR) / "IronHeel.txt");
    ASSERT_GT(sample.size(), 1000u);
    for (const std::string& text : {sample, fibonacci_text()}) {
        for (const fs::path& program : programs) {
            const fs::path folder = dir() / program.filename();
            fs::create_directories(folder);
            write_file(folder / input_file_name, text);
            const program_run run = run_program(program, folder, "2\ny\n");
            ASSERT_EQ(run.status, 0);
            const std::string question = "(y/n): ";
            const std::size_t decoded = run.output.rfind(question) + question.size();
            EXPECT_EQ(run.output.substr(decoded), folded_for_encoding(text) + "\n") << program;
        }
    }
}

}  // namespace
