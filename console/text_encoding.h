// How text is encoded: decided once, from the locale, as the console starts
// (see locale_encoding.h), and passed to everything that reads or shows
// text.
#pragma once

enum class text_encoding {
  // UTF-8, read as utf8.h says, where Backspace removes what a person sees
  // as one character: a grapheme cluster. Also in the C locale, and always
  // on Windows.
  utf8,
  // The codeset of the locale's LC_CTYPE, as the C library's multibyte
  // functions read it; a character is one of its multibyte characters. A
  // listing takes a name byte by byte, with the locale's character classes.
  locale,
};

// The C0 controls and DEL: the same bytes in either encoding, and in every
// codeset a locale may have, since all of them keep ASCII's.
constexpr bool is_control_byte(unsigned char byte) {
  return byte < 0x20 || byte == 0x7F;
}
