// How UTF-8 text is read, by one rule for everything that reads it: the
// keys and piped lines that are stored, the columns the screen's text takes
// and the names a listing shows.
//
// A character is a well-formed UTF-8 sequence, as Unicode defines it: no
// overlong forms (C0 80, E0 80 80), no surrogates (ED A0-BF), nothing past
// U+10FFFF. Every other byte is a character of one byte, kept as it came,
// as in the older 8-bit encodings: from 0xA0 up a printable one (the ó of
// ISO-8859-2 text, F3, stays), 0x80-0x9F a C1 control. A byte that breaks
// a sequence starts the next character.
#pragma once

#include "console/text_encoding.h"

enum class utf8_kind : unsigned char {
  printable,
  // C0 controls, DEL and C1 controls, whether a byte on its own or
  // U+0080-U+009F encoded: dropped at input, shown as "?" by the listings.
  control,
};

struct utf8_character {
  int length;  // of bytes, 1 to 4
  utf8_kind kind;
  // A byte on its own stands for the code point of its value, as in
  // ISO-8859-1.
  char32_t code_point;
  // The bytes begin a well-formed sequence but end before it does. The
  // character is then the first byte alone, as it stays when no more
  // bytes come; a reader of keys that are still arriving waits for the
  // next byte and asks again.
  bool unfinished;
};

// A control byte, or a C1 control: U+0080-U+009F.
inline bool is_control_code(char32_t code_point) {
  if (code_point < 0x80)
    return is_control_byte(static_cast<unsigned char>(code_point));
  return code_point <= 0x9F;
}

// A byte that is a character on its own.
inline utf8_character single_byte_character(unsigned char byte) {
  return {1, is_control_code(byte) ? utf8_kind::control : utf8_kind::printable,
          byte, false};
}

// The character that bytes from 0x80 up start with.
utf8_character next_utf8_sequence(const unsigned char* bytes, int available);

// The character that bytes start with; available, at least 1, counts the
// bytes there are. An ASCII byte, the most common, is decided here.
inline utf8_character next_utf8_character(const unsigned char* bytes,
                                          int available) {
  if (bytes[0] >= 0x80)
    return next_utf8_sequence(bytes, available);
  return single_byte_character(bytes[0]);
}

// Writes the UTF-8 form of a Unicode scalar value at out, which has room
// for 4 bytes, and returns its length.
int encode_utf8(char32_t code_point, unsigned char* out);
