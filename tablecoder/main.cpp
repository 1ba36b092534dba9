// tablecoder -- Huffman-codes IronHeel.txt, keeping the statistics in a table of 27 rows.
#include <cstdio>

#include "driver.h"
#include "letter_table.h"

namespace {

// Where tablecoder's run differs from treecoder's; the rest is run_coder's.
struct tablecoder {
    using store = letter_table;

    static void first_stage(letter_table& data, std::FILE* console) {
        std::fputs("Initializing letters...\n", console);
        init_letters(data);
    }
    static bool counting_stage(letter_table& data, std::FILE* console) {
        return count_letters(data, console);
    }
    static void frequency_stage(letter_table& data) { compute_frequencies(data); }
    static void print_table(const letter_table& data, std::FILE* console) {
        print_letters(data, console);  // the header line and the 27 rows
    }
    static constexpr bool rate_before_echo = false;
    static void release(letter_table&) {}  // the table owns no memory
};

}  // namespace

int main() { return run_coder<tablecoder>(stdin, stdout); }
