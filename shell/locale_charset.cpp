// SPDX-License-Identifier: MIT
// locale_charset.cpp -- the character set of the environment's locale, read and put back.
#include "locale_charset.h"

#include <langinfo.h>
#include <strings.h>

#include <clocale>
#include <string>

namespace huffman {

bool locale_writes_utf8() {
    const char* const current = std::setlocale(LC_CTYPE, nullptr);
    const std::string previous = current != nullptr ? current : "C";
    bool utf8 = false;
    if (std::setlocale(LC_CTYPE, "") != nullptr) {
        const char* const codeset = nl_langinfo(CODESET);
        // glibc names it "UTF-8"; other C libraries have written "utf8".
        utf8 = codeset != nullptr &&
               (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "UTF8") == 0);
    }
    std::setlocale(LC_CTYPE, previous.c_str());
    return utf8;
}

}  // namespace huffman
