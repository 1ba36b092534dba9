// SPDX-License-Identifier: MIT
// programs_test.cpp -- both programs run end to end in a scratch folder, compared byte for byte.
//
// Each row of the golden table lays out a folder (an input text, and a stale encoded file from
// an earlier run), runs a program with piped answers and records its standard output, the
// encoded file and the exit status. Many rows end the same way (every answer that selects no
// option, say), so a row names its outcome, and the record of that outcome is stored once per
// program, in tests/golden/OUTCOME.PROGRAM.txt. After a deliberate change of behaviour, run the
// tests with HUFFMAN_UPDATE_GOLDEN=1 to write the records anew, run them once more without it
// (rows that no longer share their outcome fail then), and read the diff before committing it.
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

// One row of the golden table: a set-up, the answers typed, and the outcome they must end in.
struct golden_row {
    const char* name;
    std::string text;
    std::optional<std::string> answers;  // nullopt: standard input is closed
    layout folder;
    const char* outcome;  // the record's name in tests/golden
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

void lay_out(const fs::path& dir, layout folder, const std::string& text) {
    switch (folder) {
        case layout::no_input:
            break;
        case layout::input_is_folder:
            fs::create_directory(dir / input_file_name);
            break;
        case layout::input_is_dev_null:
            fs::create_symlink("/dev/null", dir / input_file_name);
            break;
        default:
            write_file(dir / input_file_name, text);
    }
    if (folder == layout::encoded_is_folder) {
        fs::create_directory(dir / "IronHeel.encoded.txt");
    } else if (folder == layout::encoded_is_dev_full) {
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

std::vector<golden_row> golden_rows() {
    const std::string hi = "Hi. Bye!\n";
    const layout text = layout::text;
    return {
        {"answer_1", hi, "1\n", text, "table"},
        {"answer_1_point_5", hi, "1.5\n", text, "table"},
        {"answer_after_blanks_and_empty_lines", hi, "  \n\n\t 1\n", text, "table"},
        {"answer_with_leading_zeros", hi, "000000000000000000001\n", text, "table"},
        {"answer_2_then_y", hi, "2\ny\n", text, "text_decoded"},
        {"answer_2_then_Y", hi, "2\nY\n", text, "text_decoded"},
        {"answer_2_then_yes", hi, "2\nyes\n", text, "text_decoded"},
        {"answer_with_plus_sign", hi, "+2\ny\n", text, "text_decoded"},
        {"answer_2_then_n", hi, "2\nn\n", text, "text_not_decoded"},
        {"answer_2_then_blank_y", hi, "2\n y\n", text, "text_not_decoded"},
        {"answer_2y_on_one_line", hi, "2y\n", text, "text_not_decoded"},
        {"answer_2_blank_line_end", hi, "2 \ny\n", text, "text_not_decoded"},
        {"answer_2_at_end_of_input", hi, "2", text, "text_not_decoded"},
        {"stdin_ends_at_the_question", hi, "2\n", text, "text_not_decoded"},
        {"answer_3", hi, "3\n", text, "no_option"},
        {"answer_0", hi, "0\n", text, "no_option"},
        {"answer_minus_1", hi, "-1\n", text, "no_option"},
        {"answer_a_word", hi, "two\n", text, "no_option"},
        {"answer_empty", hi, "", text, "no_option"},
        {"answer_past_32_bits", hi, "4294967298\n", text, "no_option"},            // 2 modulo 2^32
        {"answer_past_32_bits_negative", hi, "-4294967295\n", text, "no_option"},  // 1 mod 2^32
        {"answer_past_32_bits_to_1", hi, "4294967297\n", text, "no_option"},       // 1 modulo 2^32
        {"answer_of_a_thousand_digits", hi, std::string(1000, '9') + "\n", text, "no_option"},
        {"stdin_closed_at_the_menu", hi, std::nullopt, text, "no_option"},
        {"one_repeated_letter_answer_2_then_y", "aAaAa", "2\ny\n", text, "one_letter_text_decoded"},
        {"one_repeated_letter_answer_1", "aAaAa", "1\n", text, "one_letter_table"},
        {"no_blank_but_a_line_break_answer_2_then_y", "Hello.World\n", "2\ny\n", text,
         "no_blank_text_decoded"},
        {"no_blank_but_a_line_break_answer_1", "Hello.World\n", "1\n", text, "no_blank_table"},
        {"only_line_breaks_answer_1", "\n\n\n\n", "1\n", text, "only_line_breaks_table"},
        {"empty_input_answer_1", "", "1\n", text, "empty_table"},
        {"input_is_dev_null_answer_1", hi, "1\n", layout::input_is_dev_null, "empty_table"},
        {"empty_input_answer_2_then_y", "", "2\ny\n", text, "empty_text_decoded"},
        {"bytes_0_and_128_to_255_answer_2_then_y", every_odd_byte(), "2\ny\n", text,
         "odd_bytes_text_decoded"},
        {"fibonacci_counts_answer_1", fibonacci_text(), "1\n", text, "fibonacci_table"},
        {"input_missing_answer_1", hi, "1\n", layout::no_input, "input_failed"},
        {"input_is_a_folder_answer_1", hi, "1\n", layout::input_is_folder, "input_failed"},
        {"encoded_is_a_folder_answer_1", hi, "1\n", layout::encoded_is_folder,
         "encoded_failed_after_table"},
        {"encoded_is_dev_full_answer_1", hi, "1\n", layout::encoded_is_dev_full,
         "encoded_failed_after_table"},
        {"encoded_is_a_folder_answer_2_then_y", hi, "2\ny\n", layout::encoded_is_folder,
         "encoded_failed_after_menu"},
        {"encoded_is_dev_full_answer_2_then_y", hi, "2\ny\n", layout::encoded_is_dev_full,
         "encoded_failed_after_menu"},
    };
}

// One row run by one program, compared with the record of the row's outcome.
class golden_record : public in_scratch_dir {
  public:
    golden_record(golden_row row, fs::path program)
        : row_(std::move(row)), program_(std::move(program)) {}

    void TestBody() override {
        lay_out(dir(), row_.folder, row_.text);
        const std::string actual = record(run_program(program_, dir(), row_.answers), dir());
        const fs::path golden =
            golden_dir / (std::string(row_.outcome) + "." + program_.filename().string() + ".txt");
        if (std::getenv("HUFFMAN_UPDATE_GOLDEN") != nullptr) {
            write_file(golden, actual);
        } else {
            EXPECT_EQ(actual, read_file(golden)) << golden;
        }
    }

  private:
    golden_row row_;
    fs::path program_;
};

// Registered by name rather than as a parameterised test, so that each name is one a person
// can type (ctest -R 'golden.*answer_1'), with no parameter bytes appended to it.
void register_golden_records() {
    for (const golden_row& row : golden_rows()) {
        for (const fs::path& program : programs) {
            const std::string name = std::string(row.name) + "_" + program.filename().string();
            ::testing::RegisterTest(
                "golden", name.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                [=]() -> ::testing::Test* { return new golden_record(row, program); });
        }
    }
}

// GoogleTest's main runs every test registered before it starts.
[[maybe_unused]] const bool golden_records_registered = (register_golden_records(), true);

using programs_end_to_end = in_scratch_dir;

// Decoding gives back the text as the encoding fold sees it: capitals and spaces, one line.
std::string folded_for_encoding(const std::string& text) {
    std::string folded;
    for (const char c : text) {
        folded += fold_for_encode(static_cast<unsigned char>(c));
    }
    return folded;
}

TEST_F(programs_end_to_end, decode_the_sample_and_the_longest_codes_back_to_the_folded_text) {
    const std::string& sample = sample_text();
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
