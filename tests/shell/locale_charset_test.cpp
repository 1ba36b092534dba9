// SPDX-License-Identifier: MIT
// locale_charset_test.cpp -- the character set of the environment's locale, read without
// leaving the process in that locale.
#include "locale_charset.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

namespace huffman {
namespace {

// LC_ALL set to `value` while the object lives, and the test's own put back after.
class lc_all_set {
  public:
    explicit lc_all_set(const char* value) {
        if (const char* const own = std::getenv("LC_ALL")) {
            own_ = own;
        }
        setenv("LC_ALL", value, 1);
    }
    ~lc_all_set() {
        if (own_.empty()) {
            unsetenv("LC_ALL");
        } else {
            setenv("LC_ALL", own_.c_str(), 1);
        }
    }
    lc_all_set(const lc_all_set&) = delete;
    lc_all_set& operator=(const lc_all_set&) = delete;

  private:
    std::string own_;
};

TEST(locale_charset, tells_utf8_and_leaves_the_process_in_the_c_locale) {
    const struct {
        const char* lc_all;
        bool utf8;
    } cases[] = {
        {"C.UTF-8", true},
        {"C", false},
        {"POSIX", false},
        // Not installed: the C library falls back on the C locale, whose set is ASCII.
        {"xx_NO.SUCH-LOCALE", false},
    };
    for (const auto& c : cases) {
        const lc_all_set set(c.lc_all);
        EXPECT_EQ(locale_writes_utf8(), c.utf8) << c.lc_all;
        // Nothing but the views' drawing may follow the user's locale.
        EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C") << c.lc_all;
        EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "C") << c.lc_all;
    }
}

}  // namespace
}  // namespace huffman
