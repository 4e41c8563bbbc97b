// The encoding of text on POSIX systems, as the locale's LC_CTYPE says.
// Only LC_CTYPE is taken from the environment, so numbers are still read
// with a point.
#include "console/locale_encoding.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <cstring>

namespace {

// The name of the character type locale, as setlocale(LC_CTYPE, "") finds
// it in the environment; empty when nothing is set.
const char* ctype_locale_name() {
  static const char* const variables[] = {"LC_ALL", "LC_CTYPE", "LANG"};
  for (const char* variable : variables) {
    const char* name = std::getenv(variable);
    if (name != nullptr && name[0] != '\0')
      return name;
  }
  return "";
}

// Whether the name alone says UTF-8 or the C locale: "", "C", "POSIX",
// "C.UTF-8", "pl_PL.utf8", "sr_RS.UTF-8@latin".
bool names_utf8_or_c(const char* name) {
  if (name[0] == '\0' || std::strcmp(name, "C") == 0 ||
      std::strcmp(name, "POSIX") == 0)
    return true;
  const char* codeset = std::strchr(name, '.');
  if (codeset == nullptr)
    return false;
  char letters[8];
  int count = 0;
  for (const char* c = codeset + 1; *c != '\0' && *c != '@'; ++c) {
    if (*c == '-')
      continue;
    if (count == static_cast<int>(sizeof letters) - 1)
      return false;
    letters[count++] = static_cast<char>(*c | 0x20);  // ASCII lowercase
  }
  letters[count] = '\0';
  return std::strcmp(letters, "utf8") == 0;
}

}  // namespace

// UTF-8 when the locale's codeset is, and also in the C locale, since that
// is what terminals send today when nothing is set; the locale's codeset
// otherwise. A name that says UTF-8 or C is taken at its word, so that the
// common case loads no locale files at start-up.
text_encoding locale_encoding() {
  if (names_utf8_or_c(ctype_locale_name()))
    return text_encoding::utf8;
  const char* locale = setlocale(LC_CTYPE, "");
  if (locale == nullptr || std::strcmp(locale, "C") == 0 ||
      std::strcmp(locale, "POSIX") == 0)
    return text_encoding::utf8;
  const char* codeset = nl_langinfo(CODESET);
  if (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0)
    return text_encoding::utf8;
  return text_encoding::locale;
}
