// How text in the console's encoding is cut into characters, UTF-8 by the
// rule of utf8.h, the locale's codeset by the C library's multibyte
// functions, and how many columns a terminal gives each.
#pragma once

#include "console/text_encoding.h"
#include "console/utf8.h"

// The most bytes that a character of the line input takes.
constexpr int longest_character = 4;

struct text_character {
  int length;      // of bytes, at least 1
  bool printable;  // not a control, nor bytes that are no character at all
  // The bytes begin a character that goes on past them: a reader of keys
  // still arriving waits for the next byte and asks again.
  bool unfinished;
};

// A multibyte character of the locale's codeset, as the C library reads it:
// the one reader of the locale's characters, for the keys and for the text.
struct locale_character {
  // Of bytes, at least 1. Of invalid bytes, those up to the one that made
  // them invalid.
  int length;
  // The bytes begin a character that goes on past them.
  bool unfinished;
  // A whole character of the codeset, whose code point is known.
  bool valid;
  bool printable;
  char32_t code_point;
};
locale_character next_locale_character(const char* bytes, int available);

// The character that bytes start with; available, at least 1, counts the
// bytes there are.
inline text_character next_character(const char* bytes, int available,
                                     text_encoding encoding) {
  if (encoding == text_encoding::locale) {
    locale_character character = next_locale_character(bytes, available);
    return text_character{character.length, character.printable,
                          character.unfinished};
  }
  utf8_character character = next_utf8_character(
      reinterpret_cast<const unsigned char*>(bytes), available);
  return text_character{character.length,
                        character.kind == utf8_kind::printable,
                        character.unfinished};
}

// The bytes just after cut that end a character begun before it: 0 where a
// character starts at cut. The text starts at a character's start, and
// length counts its bytes. Text cut off at cut starts after them.
int rest_of_cut_character(const char* text, int cut, int length,
                          text_encoding encoding);

// The columns of the character of length bytes at bytes, as next_character
// cut it: those of its code point by Unicode's East Asian Width; one for
// bytes that are no character of the locale's codeset.
int character_columns(const char* bytes, int length, text_encoding encoding);

// The width of text by Unicode's East Asian Width, as a terminal without
// cursor controls is taken to draw it.
int text_columns(const char* text, int length, text_encoding encoding);
