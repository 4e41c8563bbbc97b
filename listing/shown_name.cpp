#include "listing/shown_name.h"

#include <cctype>
#include <cstddef>
#include <cstring>

#include "console/utf8.h"
#include "listing/printable_ascii.h"

namespace {

// Each character of UTF-8 text as it is read at input: a control as "?",
// every other one as it is.
char* append_utf8(char* out, const unsigned char* bytes, std::size_t length) {
  for (std::size_t i = 0; i < length;) {
    utf8_character character =
        next_utf8_character(bytes + i, static_cast<int>(length - i));
    std::size_t size = static_cast<std::size_t>(character.length);
    if (character.kind == utf8_kind::control) {
      *out++ = '?';
    } else {
      std::memcpy(out, bytes + i, size);
      out += size;
    }
    i += size;
  }
  return out;
}

// The classes are those of the locale that locale_encoding loaded.
char* append_single_byte(char* out, const unsigned char* bytes,
                         std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    unsigned char c = bytes[i];
    bool control = is_control_byte(c) || std::iscntrl(c) != 0;
    *out++ = control ? '?' : static_cast<char>(c);
  }
  return out;
}

// A name with a control or a byte from 0x80 up, taken byte by byte. Kept out
// of line, so that the common case saves no registers.
[[gnu::noinline]] char* append_unusual_name(
    char* out, const char (&name)[stored_name_size], text_encoding encoding) {
  const void* terminator = std::memchr(name, '\0', stored_name_size);
  std::size_t length = terminator
                           ? static_cast<std::size_t>(
                                 static_cast<const char*>(terminator) - name)
                           : stored_name_size;
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(name);
  if (encoding == text_encoding::utf8)
    return append_utf8(out, bytes, length);
  return append_single_byte(out, bytes, length);
}

}  // namespace

char* append_shown_name(char* out, const char (&name)[stored_name_size],
                        text_encoding encoding) {
  // Most names are printable ASCII up to their terminator: then all 24 bytes
  // are copied, in a few word moves, and only the name's own length counts.
  std::size_t plain = printable_ascii_length(name);
  if (plain == stored_name_size || name[plain] == '\0') {
    std::memcpy(out, name, stored_name_size);
    return out + plain;
  }
  return append_unusual_name(out, name, encoding);
}
