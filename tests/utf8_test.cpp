// The console's UTF-8 reader against UTF-8 as its definition gives it.
#include "console/utf8.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/utf8_oracle.h"

namespace {

utf8_character read_bytes(const std::string& bytes) {
  return next_utf8_character(
      reinterpret_cast<const unsigned char*>(bytes.data()),
      static_cast<int>(bytes.size()));
}

// The starts of well-formed sequences that are not whole, one set of each
// length, made by encoding every scalar value.
struct unfinished_starts {
  std::vector<bool> of_length[4];

  unfinished_starts() {
    for (int length = 1; length < 4; ++length)
      of_length[length].resize(std::size_t{1} << (8 * length));
    for (char32_t code_point = 0; code_point <= 0x10FFFF; ++code_point) {
      if (!is_scalar_value(code_point))
        continue;
      unsigned char encoded[4];
      int length = plain_utf8(code_point, encoded);
      std::size_t start = 0;
      for (int i = 0; i + 1 < length; ++i) {
        start = (start << 8) | encoded[i];
        of_length[i + 1][start] = true;
      }
    }
  }

  bool has(const unsigned char* bytes, int length) const {
    std::size_t start = 0;
    for (int i = 0; i < length; ++i)
      start = (start << 8) | bytes[i];
    return length < 4 && of_length[length][start];
  }
};

// What the reader makes of bytes is the oracle's character; where the bytes
// begin a sequence they do not finish, that is the first byte alone, and
// unfinished. Stops at the first difference, with a report.
bool read_as_the_oracle_does(const unfinished_starts& starts,
                             const unsigned char* bytes, int length) {
  utf8_character got = next_utf8_character(bytes, length);
  oracle_character expected = oracle_next_character(bytes, length);
  bool unfinished = starts.has(bytes, length);
  if (got.length == expected.length && got.code_point == expected.code_point &&
      (got.kind == utf8_kind::control) == expected.control &&
      got.unfinished == unfinished)
    return true;
  std::string shown;
  for (int i = 0; i < length; ++i) {
    char hex[4];
    std::snprintf(hex, sizeof hex, " %02X", bytes[i]);
    shown += hex;
  }
  ADD_FAILURE() << "bytes" << shown << ": length " << got.length
                << " instead of " << expected.length << ", code point "
                << static_cast<unsigned>(got.code_point) << " instead of "
                << static_cast<unsigned>(expected.code_point) << ", unfinished "
                << got.unfinished << " instead of " << unfinished;
  return false;
}

TEST(Utf8, ReadsEveryScalarValueBackAsOneCharacter) {
  for (char32_t code_point = 0; code_point <= 0x10FFFF; ++code_point) {
    if (!is_scalar_value(code_point))
      continue;
    unsigned char encoded[4];
    int length = plain_utf8(code_point, encoded);
    utf8_character got = next_utf8_character(encoded, length);
    bool same =
        got.length == length && got.code_point == code_point &&
        !got.unfinished &&
        (got.kind == utf8_kind::control) == is_control_code_point(code_point);
    unsigned char written[4];
    same = same && encode_utf8(code_point, written) == length &&
           std::memcmp(written, encoded, static_cast<std::size_t>(length)) == 0;
    // Every start of it waits for the rest.
    for (int cut = 1; same && cut < length; ++cut) {
      utf8_character start = next_utf8_character(encoded, cut);
      same = start.unfinished && start.length == 1 &&
             start.code_point == encoded[0];
    }
    if (!same) {
      FAIL() << "U+" << std::hex << static_cast<unsigned>(code_point);
    }
  }
}

// Every sequence of one to three bytes, and of four where the first is a
// byte from 0xC0 up followed by two continuation bytes: nothing but the
// encoding of a scalar value is read as a character of several bytes, and
// the reader waits for more exactly after the start of one.
TEST(Utf8, ReadsEveryOtherSequenceAsTheOracleDoes) {
  const unfinished_starts starts;
  unsigned char bytes[4];
  for (int first = 0; first < 256; ++first) {
    bytes[0] = static_cast<unsigned char>(first);
    if (!read_as_the_oracle_does(starts, bytes, 1))
      return;
    for (int second = 0; second < 256; ++second) {
      bytes[1] = static_cast<unsigned char>(second);
      if (!read_as_the_oracle_does(starts, bytes, 2))
        return;
      for (int third = 0; third < 256; ++third) {
        bytes[2] = static_cast<unsigned char>(third);
        if (!read_as_the_oracle_does(starts, bytes, 3))
          return;
        bool continued =
            second >= 0x80 && second <= 0xBF && third >= 0x80 && third <= 0xBF;
        if (first < 0xC0 || !continued)
          continue;
        // Any fourth byte after a first byte whose bits say four bytes or
        // more; the continuation bytes after the others.
        int fourth_low = first >= 0xF0 ? 0 : 0x80;
        int fourth_high = first >= 0xF0 ? 0xFF : 0xBF;
        for (int fourth = fourth_low; fourth <= fourth_high; ++fourth) {
          bytes[3] = static_cast<unsigned char>(fourth);
          if (!read_as_the_oracle_does(starts, bytes, 4))
            return;
        }
      }
    }
  }
}

struct reading_case {
  const char* what;
  std::string bytes;
  int length;
  utf8_kind kind;
  bool unfinished;
};

TEST(Utf8, ReadsWhatTheBytesStartWith) {
  const auto printable = utf8_kind::printable;
  const auto control = utf8_kind::control;
  const reading_case cases[] = {
      {"a letter", "a\xC5\xBC", 1, printable, false},
      {"a Polish letter",
       "\xC5\xBC"
       "a",
       2, printable, false},
      {"an emoji", "\xF0\x9F\x98\x80", 4, printable, false},
      {"an overlong NUL", "\xC0\x80", 1, printable, false},
      {"an overlong three-byte form", "\xE0\x80\x80", 1, printable, false},
      {"a surrogate", "\xED\xA0\x80", 1, printable, false},
      {"past U+10FFFF", "\xF4\x90\x80\x80", 1, printable, false},
      {"a five-byte form", "\xF8\x88\x80\x80\x80", 1, printable, false},
      {"an ISO-8859-2 o with acute", "\xF3zef", 1, printable, false},
      {"a lone CSI byte",
       "\x9B"
       "1m",
       1, control, false},
      {"CSI encoded", "\xC2\x9B", 2, control, false},
      {"no-break space", "\xC2\xA0", 2, printable, false},
      {"an escape", "\x1B[", 1, control, false},
      {"DEL", "\x7F", 1, control, false},
      {"a sequence that has not finished", "\xE2\x82", 1, printable, true},
      {"a sequence broken by a letter", "\xE2\x82x", 1, printable, false},
  };
  for (const reading_case& c : cases) {
    SCOPED_TRACE(c.what);
    utf8_character read_character = read_bytes(c.bytes);
    EXPECT_EQ(read_character.length, c.length);
    EXPECT_EQ(read_character.kind, c.kind);
    EXPECT_EQ(read_character.unfinished, c.unfinished);
  }
}

}  // namespace
