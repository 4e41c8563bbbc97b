#include "listing/print_person.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

// print_person as three printf calls, the way the listing is defined.
std::string printf_reference(const person_record& person) {
  char name[sizeof person.name + 1] = {};
  for (std::size_t i = 0; i < sizeof person.name && person.name[i]; ++i) {
    unsigned char c = static_cast<unsigned char>(person.name[i]);
    name[i] = c < 0x20 || c == 0x7F ? '?' : person.name[i];
  }
  char text[1024];
  int length = std::snprintf(text, sizeof text,
                             "\nNazwa: %s\nWiek: %03d\nWysokosc: %.2lf\n", name,
                             person.age, person.height);
  return std::string(text, static_cast<std::size_t>(length));
}

std::string formatted(const person_record& person) {
  char text[person_text_capacity];
  return std::string(text, format_person(person, text));
}

person_record person_with(const char* name, std::int32_t age, double height) {
  person_record person{};
  std::strncpy(person.name, name, sizeof person.name);
  person.age = age;
  person.height = height;
  return person;
}

TEST(PrintPerson, MatchesPrintfOnEdgeValues) {
  constexpr double infinity = std::numeric_limits<double>::infinity();
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  const double heights[] = {0.0,       -0.0,   1.8,     1.75,     2.675,
                            0.125,     0.375,  -0.001,  0.005,    0.015,
                            1e300,     -1e300, 1.7e308, 4.9e-324, infinity,
                            -infinity, nan,    -nan,    999.995,  -999.995};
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
  EXPECT_EQ(formatted(unterminated), "\nNazwa: " + std::string(24, 'x') +
                                         "\nWiek: 000\nWysokosc: 0.00\n");
}

TEST(PrintPerson, MatchesPrintfOnAMillionRandomRecords) {
  std::mt19937_64 random(20261222);
  std::uniform_real_distribution<double> plausible(-3.0, 3.0);
  for (int i = 0; i < 1000000; ++i) {
    person_record person;
    std::uint64_t bits[5];
    for (std::uint64_t& word : bits)
      word = random();
    std::memcpy(&person, bits, sizeof person);
    // Half of them with heights a person would type, half with any bits.
    if (i % 2 == 0)
      person.height = std::round(plausible(random) * 1000) / 1000;
    std::string expected = printf_reference(person);
    std::string actual = formatted(person);
    if (actual != expected) {
      FAIL() << "record " << i << ": " << actual << " instead of " << expected;
    }
  }
}

}  // namespace
