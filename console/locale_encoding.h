// How the locale encodes text: the one place where the encoding is decided.
// The console asks as it starts, and everything that reads or shows text
// takes its answer.
#pragma once

#include "console/text_encoding.h"

// On POSIX systems UTF-8, or the codeset of the locale's LC_CTYPE, as
// setlocale(LC_CTYPE, "") reads it from LC_ALL, LC_CTYPE and LANG; a locale
// other than C and UTF-8 ones is then loaded, LC_CTYPE alone. On Windows
// always UTF-8: console keys come as UTF-16, and piped text that is not
// UTF-8 is converted from the ANSI code page.
text_encoding locale_encoding();
