#include "listing/print_person.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "tests/utf8_oracle.h"

namespace {

// The name as a UTF-8 listing shows it, read by the oracle: every control
// character as "?".
std::string utf8_reference_name(const person_record& person) {
  const unsigned char* name =
      reinterpret_cast<const unsigned char*>(person.name);
  // A full name area has no terminator, so the search for one stops at the size of the area.
  int length = static_cast<int>(strnlen(person.name, sizeof person.name));
  std::string shown;
  for (int i = 0; i < length;) {
    // The oracle gets only the bytes that are left, so a sequence cut off by the end of the name
    // is not completed from the fields behind it.
    oracle_character character = oracle_next_character(name + i, length - i);
    // One question mark stands for a whole control character: the two bytes C2 9B give a single
    // "?".
    shown += character.control
                 ? std::string("?")
                 : std::string(person.name + i,
                               static_cast<std::size_t>(character.length));
    i += character.length;
  }
  return shown;
}

// print_person as three printf calls, the way the listing is defined.
std::string printf_reference(const person_record& person) {
  std::string name = utf8_reference_name(person);
  // The longest height, near -1.7e308, takes 313 characters with its sign and decimals, so 1024
  // leave ample room. This matters because snprintf returns the full length even when it cuts the
  // text, and that length sizes the string below.
  char text[1024];
  int length = std::snprintf(text, sizeof text,
                             "\nNazwa: %s\nWiek: %03d\nWysokosc: %.2lf\n",
                             name.c_str(), person.age, person.height);
  return std::string(text, static_cast<std::size_t>(length));
}

std::string formatted(const person_record& person) {
  // The returned length alone marks the end of the text, so no terminator is expected in the
  // buffer.
  char text[person_text_capacity];
  return std::string(text, format_person(person, text_encoding::utf8, text));
}

person_record person_with(const char* name, std::int32_t age, double height) {
  person_record person{};
  // strncpy fills the rest of the area with zeros, and writes no terminator when the name takes
  // the whole area.
  std::strncpy(person.name, name, sizeof person.name);
  person.age = age;
  person.height = height;
  return person;
}

TEST(PrintPerson, MatchesPrintfOnEdgeValues) {
  constexpr double infinity = std::numeric_limits<double>::infinity();
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  const double heights[] = {0.0, -0.0, 1.8, 1.75, 2.675, 0.125, 0.375, -0.001,
                            0.005, 0.015, 1e300, -1e300, 1.7e308, 4.9e-324,
                            infinity, -infinity, nan, -nan, 999.995, -999.995,
                            // the ends of the exact road in whole numbers,
                            // 2^-8 and 2^10, and exact ties inside it
                            0.00390625, 0.0039062499999999996, 1023.995,
                            1023.9999999, 1024.0, -1024.0, 511.125, 0.625,
                            -1.125, 1.375,
                            // the end of the short road, 8, and the last
                            // heights below it
                            8.0, 0x1.fffffffffffffp2, 7.995, 7.99, 4.9e-320};
  const std::int32_t ages[] = {0,   7,    42,    -5,        1234,
                               -99, -100, 99999, INT32_MIN, INT32_MAX};
  for (double height : heights) {
    for (std::int32_t age : ages) {
      person_record person = person_with("Jan", age, height);
      EXPECT_EQ(formatted(person), printf_reference(person))
          << age << " " << height;
    }
  }
}

// Every height halfway between two hundredths below 1,024, as near as a
// double comes, and the doubles on either side of it, of both signs: the
// listing rounds each as printf does, ties to even.
TEST(PrintPerson, MatchesPrintfNextToEveryHalfHundredth) {
  for (int hundredths = 0; hundredths < 102400; ++hundredths) {
    double halfway = (hundredths + 0.5) / 100;
    const double heights[] = {std::nextafter(halfway, 0.0), halfway,
                              std::nextafter(halfway, 2048.0)};
    for (double height : heights) {
      for (double signed_height : {height, -height}) {
        person_record person = person_with("Jan", 42, signed_height);
        std::string expected = printf_reference(person);
        if (formatted(person) != expected)
          FAIL() << signed_height << ": " << formatted(person) << " instead of "
                 << expected;
      }
    }
  }
}

// The cases are given as bits because a literal cannot choose the payload or the signalling kind
// of a NaN. With all exponent bits set, a zero fraction means infinity and any other fraction a
// NaN, whose top fraction bit tells quiet from signalling.
struct not_finite_case {
  std::uint64_t bits;
  const char* shown;
};

// Every C++ library spells these its own way; the listing spells them as
// glibc's printf does.
TEST(PrintPerson, ShowsNaNByItsSignAloneAndInfinityAsInf) {
  const not_finite_case cases[] = {
      {0x7FF8000000000000, "nan"},   // quiet
      {0xFFF8000000000000, "-nan"},  // negative quiet
      {0x7FF0000000000001, "nan"},   // signalling
      {0xFFF0000000000001, "-nan"},  // negative signalling
      {0x7FF4000000000000, "nan"},   // signalling, another payload
      {0x7FF800000000BEEF, "nan"},   // quiet with a payload
      {0xFFFFFFFFFFFFFFFF, "-nan"},  // every payload bit
      {0x7FF0000000000000, "inf"},   // infinity
      {0xFFF0000000000000, "-inf"},  // negative infinity
  };
  for (const not_finite_case& c : cases) {
    person_record person =
        person_with("Jan", 42, std::bit_cast<double>(c.bits));
    EXPECT_EQ(formatted(person), "\nNazwa: Jan\nWiek: 042\nWysokosc: " +
                                     std::string(c.shown) + "\n")
        << std::hex << c.bits;
  }
}

TEST(PrintPerson, MatchesPrintfOnNames) {
  person_record unterminated{};
  std::memset(unterminated.name, 'x', sizeof unterminated.name);
  const person_record people[] = {
      person_with("", 1, 1.0),
      person_with("abcdefghijklmnopqrst", 1, 1.0),
      person_with("\x1B[2J\x07 tab\there\x7F", 1, 1.0),
      person_with("\xC5\xBC"
                  "aba \xB3",
                  1, 1.0),
      unterminated,
  };
  for (const person_record& person : people)
    EXPECT_EQ(formatted(person), printf_reference(person));
  // The written-out text fixes the length at 24, so the formatter and the reference cannot agree
  // on a wrong one.
  EXPECT_EQ(formatted(unterminated), "\nNazwa: " + std::string(24, 'x') +
                                         "\nWiek: 000\nWysokosc: 0.00\n");
}

// A name area filled from bytes, the rest zeros.
person_record person_named(const std::string& bytes) {
  person_record person{};
  // memcpy keeps a zero byte in the middle of a name, where strncpy would stop; the case cut by
  // the terminator needs the byte behind it. Bytes past the area are dropped.
  std::memcpy(person.name, bytes.data(),
              std::min(bytes.size(), sizeof person.name));
  return person;
}

struct name_case {
  const char* what;
  std::string stored;
  std::string shown;
};

// In a UTF-8 locale, and in the C locale, which is read as UTF-8.
TEST(PrintPerson, ShowsEveryControlCharacterOfAUtf8NameAsAQuestionMark) {
  // These lengths put the start of a sequence so that it runs into the end of the 24-byte area: 21
  // + 3, 22 + 2 and 23 + 1.
  const std::string a21(21, 'a'), a22(22, 'a'), a23(23, 'a');
  // In a malformed sequence every byte is judged alone: 0x80 to 0x9F becomes "?" and anything from
  // 0xA0 up stays. The surrogate ED A0 80 therefore keeps two bytes and ends in one "?", while the
  // well-formed E2 80 9B is kept whole although two of its bytes lie in the control range.
  const name_case cases[] = {
      {"a lone CSI byte",
       "\x9B"
       "31mJan",
       "?31mJan"},
      {"a lone OSC byte",
       "\x9D"
       "0;x\x07",
       "?0;x?"},
      {"every lone byte 0x80-0x9F", "\x80\x85\x9F", "???"},
      {"CSI encoded as UTF-8",
       "\xC2\x9B"
       "31m",
       "?31m"},
      {"the first and last C1 controls",
       "\xC2\x80"
       "a\xC2\x9F",
       "?a?"},
      {"no-break space is no control", "\xC2\xA0", "\xC2\xA0"},
      {"Polish letters kept", "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87",
       "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87"},
      {"continuations 0x80-0x9F inside characters kept",
       "\xE2\x80\x9B\xE2\x80\x94\xF0\x9F\x98\x80",
       "\xE2\x80\x9B\xE2\x80\x94\xF0\x9F\x98\x80"},
      {"an 8-bit letter and other bytes from 0xA0 kept",
       "\xB3"
       "aba \xFF\xFE\xC5"
       "a",
       "\xB3"
       "aba \xFF\xFE\xC5"
       "a"},
      {"a sequence cut by the end of the name area", a22 + "\xE2\x80",
       a22 + "\xE2?"},
      {"a lead byte alone at the end of the name area", a23 + "\xC2",
       a23 + "\xC2"},
      {"four bytes cut to three at the end", a21 + "\xF0\x9F\x98",
       a21 + "\xF0??"},
      {"a sequence cut by the terminator", std::string("\xE2\x80\0\x9B", 4),
       "\xE2?"},
      {"overlong forms", "\xC0\x9B\xC1\x9D\xE0\x80\x9B\xF0\x80\x80\x9B",
       "\xC0?\xC1?\xE0??\xF0???"},
      {"a surrogate", "\xED\xA0\x80", "\xED\xA0?"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", "\xF4???"},
      {"a continuation missing",
       "\xE2\x9B"
       "1",
       "\xE2?1"},
  };
  for (const name_case& c : cases) {
    SCOPED_TRACE(c.what);
    person_record person = person_named(c.stored);
    std::string expected =
        "\nNazwa: " + c.shown + "\nWiek: 000\nWysokosc: 0.00\n";
    EXPECT_EQ(formatted(person), expected);
    // The reference has to meet the same expectation, or the random test would compare against a
    // wrong model.
    EXPECT_EQ(printf_reference(person), expected);
  }
}

TEST(PrintPerson, MatchesPrintfOnAMillionRandomRecords) {
  // The fixed seed repeats the same random bits in each run, so a failing record can be met again.
  std::mt19937_64 random(20261222);
  // These heights are rounded to thousandths below. Many end in 5, such as 1.235, where the second
  // decimal depends on the exact binary value.
  std::uniform_real_distribution<double> plausible(-3.0, 3.0);
  for (int i = 0; i < 1000000; ++i) {
    person_record person;
    // The five words, 40 bytes, must cover the whole record. Any bits are allowed in it, so names
    // without a terminator, NaNs and huge heights all turn up.
    std::uint64_t bits[5];
    for (std::uint64_t& word : bits)
      word = random();
    std::memcpy(&person, bits, sizeof person);
    // Half of them with heights a person would type, half with any bits.
    if (i % 2 == 0)
      person.height = std::round(plausible(random) * 1000) / 1000;
    std::string expected = printf_reference(person);
    std::string actual = formatted(person);
    // FAIL leaves the test at the first difference, so a broken formatter does not report up to a
    // million of them.
    if (actual != expected) {
      FAIL() << "record " << i << ": " << actual << " instead of " << expected;
    }
  }
}

}  // namespace
