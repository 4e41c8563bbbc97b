#include "console/characters.h"

#include <cwchar>
#include <cwctype>

#include "console/unicode.h"

locale_character next_locale_character(const char* bytes, int available) {
  std::mbstate_t state{};
  int limit = available < longest_character ? available : longest_character;
  for (int length = 1; length <= limit; ++length) {
    wchar_t wide;
    std::size_t used = std::mbrtowc(&wide, bytes + length - 1, 1, &state);
    if (used == static_cast<std::size_t>(-2))
      continue;
    if (used == static_cast<std::size_t>(-1))
      return locale_character{length > 1 ? length - 1 : 1, false, false, false,
                              0};
    return locale_character{length, false, true,
                            std::iswprint(static_cast<std::wint_t>(wide)) != 0,
                            static_cast<char32_t>(wide)};
  }
  // Longer than any character the line input takes, it is none.
  return locale_character{limit, limit < longest_character, false, false, 0};
}

int rest_of_cut_character(const char* text, int cut, int length,
                          text_encoding encoding) {
  // Counted from the text's start, a character at a time: in a codeset
  // whose lead and trail bytes share values (EUC-JP, GB18030), the bytes
  // just before the cut cannot tell where a character starts.
  int start = 0;
  while (start < cut)
    start += next_character(text + start, length - start, encoding).length;
  return start - cut;
}

int character_columns(const char* bytes, int length, text_encoding encoding) {
  if (encoding == text_encoding::utf8)
    return unicode_width(
        next_utf8_character(reinterpret_cast<const unsigned char*>(bytes),
                            length)
            .code_point);
  locale_character character = next_locale_character(bytes, length);
  return character.valid ? unicode_width(character.code_point) : 1;
}

int text_columns(const char* text, int length, text_encoding encoding) {
  int columns = 0;
  for (int offset = 0; offset < length;) {
    int character =
        next_character(text + offset, length - offset, encoding).length;
    columns += character_columns(text + offset, character, encoding);
    offset += character;
  }
  return columns;
}
