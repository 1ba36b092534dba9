// SPDX-License-Identifier: MIT
// locale_charset.h -- whether the user's locale writes UTF-8, which decides how the text views
// draw when --ascii does not say.
#pragma once

namespace huffman {

// Whether the character set of the locale that the environment names for LC_CTYPE (LC_ALL,
// LC_CTYPE, LANG) is UTF-8. A locale that is not installed counts as the C locale, whose set
// is ASCII. The process's own locale is left as it was (the C locale of every category), so
// that no number, message or answer reads differently.
bool locale_writes_utf8();

}  // namespace huffman
