// How the locale encodes text on POSIX systems, for the console and for the
// listings alike.
#pragma once

#include "console/input.h"

// UTF-8, or the 8-bit codeset of the locale's LC_CTYPE, as
// setlocale(LC_CTYPE, "") reads it from LC_ALL, LC_CTYPE and LANG; a locale
// other than C and UTF-8 ones is then loaded, LC_CTYPE alone.
text_encoding locale_encoding();
