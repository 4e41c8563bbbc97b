#include "listing/shown_name.h"

#include <bit>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "console/utf8.h"

namespace {

constexpr std::size_t name_size = sizeof person_record::name;

// How many bytes the name starts with that are printable ASCII: 0x20-0x7E.
// Eight bytes at a time: for each byte b of a word, with its top bit cleared
// as low, low + 0x60 has its top bit clear exactly when b < 0x20, and
// low + 0x01 has it set exactly when b is 0x7F; no sum carries into the
// next byte. The first byte of the name is the lowest of a little-endian
// word and the highest of a big-endian one.
std::size_t plain_ascii_length(const char (&name)[name_size]) {
  constexpr std::uint64_t ones = 0x0101010101010101;
  constexpr std::uint64_t tops = ones * 0x80;
  for (std::size_t at = 0; at < name_size; at += 8) {
    std::uint64_t word;
    std::memcpy(&word, name + at, sizeof word);
    std::uint64_t low = word & ~tops;
    std::uint64_t marks = (~(low + ones * 0x60) | (low + ones) | word) & tops;
    if (marks != 0) {
      int bits = std::endian::native == std::endian::little
                     ? std::countr_zero(marks)
                     : std::countl_zero(marks);
      return at + static_cast<std::size_t>(bits / 8);
    }
  }
  return name_size;
}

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
[[gnu::noinline]] char* append_unusual_name(char* out,
                                            const char (&name)[name_size],
                                            text_encoding encoding) {
  const void* terminator = std::memchr(name, '\0', name_size);
  std::size_t length = terminator
                           ? static_cast<std::size_t>(
                                 static_cast<const char*>(terminator) - name)
                           : name_size;
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(name);
  if (encoding == text_encoding::utf8)
    return append_utf8(out, bytes, length);
  return append_single_byte(out, bytes, length);
}

}  // namespace

char* append_shown_name(char* out, const char (&name)[name_size],
                        text_encoding encoding) {
  // Most names are printable ASCII up to their terminator: then all 24 bytes
  // are copied, in a few word moves, and only the name's own length counts.
  std::size_t plain = plain_ascii_length(name);
  if (plain == name_size || name[plain] == '\0') {
    std::memcpy(out, name, name_size);
    return out + plain;
  }
  return append_unusual_name(out, name, encoding);
}
