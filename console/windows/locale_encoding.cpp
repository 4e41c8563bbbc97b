// The encoding of text on Windows: always UTF-8, as locale_encoding.h says.
#include "console/locale_encoding.h"

text_encoding locale_encoding() {
  return text_encoding::utf8;
}
