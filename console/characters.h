// How text in the console's encoding is cut into characters: UTF-8 by the
// rule of utf8.h, the locale's codeset by the C library's multibyte
// functions.
#pragma once

#include "console/text_encoding.h"

struct text_character {
  int length;      // of bytes, at least 1
  bool printable;  // not a control, nor bytes that are no character at all
};

// The character that bytes start with; available, at least 1, counts the
// bytes there are. Of a multibyte character of the locale cut short, or
// invalid, the bytes up to the one that made it invalid are no character.
text_character next_character(const char* bytes, int available,
                              text_encoding encoding);
