// SPDX-License-Identifier: MIT
// answers_fuzz.cpp -- any bytes as the console answers, through the whole run of both programs.
//
// Both programs must end with status 0 on a readable input and a writable encoded file, and
// begin their dialogue with the progress lines. The menu answer must read as "%d%c" reads it,
// which sscanf settles for answers whose number cannot overflow.
#include <sys/mman.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "dialogue.h"
#include "fuzz_support.h"
#include "letter_table.h"
#include "letter_tree.h"
#include "memory_streams.h"
#include "program.h"

using namespace huffman;

namespace {

// A file in memory, named by its descriptor, so that the runs touch no folder.
class memory_file {
  public:
    explicit memory_file(const std::string& content) : fd_(memfd_create("fuzz", 0)) {
        require(fd_ >= 0, "memfd_create");
        require(write(fd_, content.data(), content.size()) == static_cast<ssize_t>(content.size()),
                "the memory file is written");
    }
    ~memory_file() { close(fd_); }
    memory_file(const memory_file&) = delete;
    memory_file& operator=(const memory_file&) = delete;

    std::string name() const { return "/proc/self/fd/" + std::to_string(fd_); }

  private:
    int fd_;
};

template <class Store, const coder_description& program>
std::string run_with_answers(const std::string& answers) {
    static const memory_file input("Hi. Bye!\nAnd a second line, with more: letters; here.\n");
    const memory_file encoded("");
    const unique_file in = memory_input(answers);
    require(in != nullptr, "fmemopen");
    memory_output console;
    run_settings settings;
    settings.files = {input.name(), encoded.name()};
    require(run_dialogue(settings, program, code_text<Store>, in.get(), console.stream()) == 0,
            "the run ends with status 0");
    return console.text();
}

// True when the answer's number, if any, has at most nine digits, so that sscanf reads it
// without overflow.
bool has_short_number(const std::string& answers) {
    std::size_t i = 0;
    while (i < answers.size() && std::isspace(static_cast<unsigned char>(answers[i]))) {
        ++i;
    }
    if (i < answers.size() && (answers[i] == '+' || answers[i] == '-')) {
        ++i;
    }
    std::size_t digits = 0;
    while (i + digits < answers.size() &&
           std::isdigit(static_cast<unsigned char>(answers[i + digits]))) {
        ++digits;
    }
    return digits <= 9;
}

void check_menu_reading(const std::string& answers) {
    if (answers.empty() || answers.find('\0') != std::string::npos || !has_short_number(answers)) {
        return;
    }
    int expected = 0;
    char after = 0;
    int consumed = -1;
    const int fields = std::sscanf(answers.c_str(), "%d%c%n", &expected, &after, &consumed);
    std::FILE* const in = fmemopen(const_cast<char*>(answers.data()), answers.size(), "r");
    require(in != nullptr, "fmemopen");
    const std::optional<std::int32_t> option = read_menu_option(in);
    require(option.has_value() == (fields >= 1), "a number is read when scanf reads one");
    require(!option || *option == expected, "the number is scanf's");
    if (fields == 2) {
        // The character after the number is taken, and nothing more.
        const int next =
            static_cast<std::size_t>(consumed) < answers.size()
                ? static_cast<unsigned char>(answers[static_cast<std::size_t>(consumed)])
                : EOF;
        require(std::fgetc(in) == next, "the answer ends right after the character");
    }
    std::fclose(in);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string answers(reinterpret_cast<const char*>(data), size);
    const std::string table_run = run_with_answers<letter_table, tablecoder_program>(answers);
    require(table_run.rfind("Initializing letters...\nCalculating occurences...\n", 0) == 0,
            "tablecoder begins with its progress lines");
    const std::string tree_run = run_with_answers<letter_root, treecoder_program>(answers);
    require(tree_run.rfind("Calculating occurences...\n", 0) == 0,
            "treecoder begins with its progress lines");
    check_menu_reading(answers);
    return 0;
}
