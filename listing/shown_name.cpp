#include "listing/shown_name.h"

#include <bit>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if !defined(_WIN32)
#include "console/locale_encoding.h"
#endif

namespace {

constexpr std::size_t name_size = sizeof person_record::name;

bool is_ascii_control(unsigned char c) {
  return c < 0x20 || c == 0x7F;
}

// 0x80-0x9F: C1 controls in 8-bit codesets, and a terminal in an 8-bit mode
// takes a lone 0x9B or 0x9D as CSI or OSC.
bool is_c1_byte(unsigned char c) {
  return c >= 0x80 && c <= 0x9F;
}

// The length of the well-formed UTF-8 sequence that starts at bytes[at]
// within length bytes, as Unicode defines well-formed (no overlong forms, no
// surrogates, nothing past U+10FFFF); 0 when none starts there.
std::size_t sequence_length(const unsigned char* bytes, std::size_t at,
                            std::size_t length) {
  unsigned char lead = bytes[at];
  std::size_t count = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    count = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    count = 3;
    low = lead == 0xE0 ? 0xA0 : low;
    high = lead == 0xED ? 0x9F : high;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    count = 4;
    low = lead == 0xF0 ? 0x90 : low;
    high = lead == 0xF4 ? 0x8F : high;
  } else {
    return 0;
  }
  if (length - at < count || bytes[at + 1] < low || bytes[at + 1] > high)
    return 0;
  for (std::size_t k = 2; k < count; ++k)
    if (bytes[at + k] < 0x80 || bytes[at + k] > 0xBF)
      return 0;
  return count;
}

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

char* append_utf8(char* out, const unsigned char* bytes, std::size_t length) {
  std::size_t i = 0;
  while (i < length) {
    unsigned char c = bytes[i];
    std::size_t count = c < 0x80 ? 1 : sequence_length(bytes, i, length);
    if (count == 0) {
      *out++ = is_c1_byte(c) ? '?' : static_cast<char>(c);
      ++i;
    } else if (count == 1) {
      *out++ = is_ascii_control(c) ? '?' : static_cast<char>(c);
      ++i;
    } else if (c == 0xC2 && bytes[i + 1] <= 0x9F) {
      *out++ = '?';  // U+0080-U+009F
      i += 2;
    } else {
      std::memcpy(out, bytes + i, count);
      out += count;
      i += count;
    }
  }
  return out;
}

// The classes are those of the locale that locale_name_encoding loaded.
char* append_single_byte(char* out, const unsigned char* bytes,
                         std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    unsigned char c = bytes[i];
    bool control = is_ascii_control(c) || std::iscntrl(c) != 0;
    *out++ = control ? '?' : static_cast<char>(c);
  }
  return out;
}

// A name with a control or a byte from 0x80 up, taken byte by byte. Kept out
// of line, so that the common case saves no registers.
[[gnu::noinline]] char* append_unusual_name(char* out,
                                            const char (&name)[name_size],
                                            name_encoding encoding) {
  const void* terminator = std::memchr(name, '\0', name_size);
  std::size_t length = terminator
                           ? static_cast<std::size_t>(
                                 static_cast<const char*>(terminator) - name)
                           : name_size;
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(name);
  if (encoding == name_encoding::utf8)
    return append_utf8(out, bytes, length);
  return append_single_byte(out, bytes, length);
}

}  // namespace

name_encoding locale_name_encoding() {
#if defined(_WIN32)
  return name_encoding::utf8;
#else
  // The console's decision: a locale name that says UTF-8 or C is taken at
  // its word, so that the common case loads no locale files at start-up.
  static const name_encoding encoding = locale_encoding() == text_encoding::utf8
                                            ? name_encoding::utf8
                                            : name_encoding::single_byte;
  return encoding;
#endif
}

char* append_shown_name(char* out, const char (&name)[name_size],
                        name_encoding encoding) {
  // Most names are printable ASCII up to their terminator: then all 24 bytes
  // are copied, in a few word moves, and only the name's own length counts.
  std::size_t plain = plain_ascii_length(name);
  if (plain == name_size || name[plain] == '\0') {
    std::memcpy(out, name, name_size);
    return out + plain;
  }
  return append_unusual_name(out, name, encoding);
}
