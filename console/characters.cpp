/*
 * Cuts one character from locale text by feeding mbrtowc a byte at a time.
 */
#include "console/characters.h"

#include <cwchar>
#include <cwctype>

text_character next_locale_character(const char* bytes, int available) {
  std::mbstate_t state{};
  int limit = available < longest_character ? available : longest_character;
  for (int length = 1; length <= limit; ++length) {
    wchar_t wide;
    std::size_t used = std::mbrtowc(&wide, bytes + length - 1, 1, &state);
    if (used == static_cast<std::size_t>(-2))
      continue;
    // The byte that breaks a started character is left for the next one; a bad first byte counts
    // alone, keeping length at least 1.
    if (used == static_cast<std::size_t>(-1))
      return text_character{length > 1 ? length - 1 : 1, false};
    return text_character{length,
                          std::iswprint(static_cast<std::wint_t>(wide)) != 0};
  }
  return text_character{limit, false};
}
