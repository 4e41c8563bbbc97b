#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

#include "record/person_record.h"

namespace {

// The explicit size keeps the zero bytes inside the record, where a plain C string would end at
// the first one.
std::string image_of(const person_record& person) {
  return std::string(reinterpret_cast<const char*>(&person), sizeof person);
}

std::string zeros(int count) {
  return std::string(static_cast<std::size_t>(count), '\0');
}

// Name in bytes 0 to 23, age in 24 to 27, four zero bytes, then height in 32 to 39. The age needs
// its length of 4 given, or the string would stop after 0x2A, which is 42.
std::string documented_jan() {
  return std::string("Jan") + zeros(21) + std::string("\x2A\x00\x00\x00", 4) +
         zeros(4) + "\xCD\xCC\xCC\xCC\xCC\xCC\xFC\x3F";
}

TEST(PersonRecord, JanIsStoredAsTheDocumentedFortyBytes) {
  person_record jan{};
  std::strcpy(jan.name, "Jan");
  jan.age = 42;
  jan.height = 1.8;
  to_file_order(&jan, 1);
  EXPECT_EQ(image_of(jan), documented_jan());
}

// A little-endian machine holds -5 as these bytes already and the file's
// order leaves them as they are: only a big-endian one, such as the s390x
// that CI's foreign stage runs the tests on, can fail here.
TEST(PersonRecord, NegativeAgeIsStoredAsTwosComplementLittleEndian) {
  person_record person{};
  person.age = -5;
  to_file_order(&person, 1);
  // -5 is 0xFFFFFFFB, and the lowest byte comes first.
  EXPECT_EQ(image_of(person).substr(24, 4), "\xFB\xFF\xFF\xFF");
}

TEST(PersonRecord, DocumentedBytesReadBackAsJan) {
  // Two records, so that a conversion stopping after the first one is noticed.
  person_record people[2];
  std::string file = documented_jan() + documented_jan();
  std::memcpy(people, file.data(), sizeof people);
  from_file_order(people, 2);
  for (const person_record& person : people) {
    EXPECT_STREQ(person.name, "Jan");
    EXPECT_EQ(person.age, 42);
    EXPECT_EQ(person.height, 1.8);
  }
}

// What a big-endian machine does to every record it writes or reads.
TEST(PersonRecord, ReversingReversesTheBytesOfAgeAndHeightOnly) {
  person_record person{};
  std::strcpy(person.name, "Jan");
  // Every byte of the two numbers differs from its neighbours, so a byte left in place or moved
  // wrongly shows up.
  person.age = 0x01020304;
  person.height = std::bit_cast<double>(std::uint64_t{0x1112131415161718});
  std::string expected = image_of(person);
  std::reverse(expected.begin() + 24, expected.begin() + 28);
  std::reverse(expected.begin() + 32, expected.begin() + 40);
  reverse_number_bytes(person);
  EXPECT_EQ(image_of(person), expected);
}

}  // namespace
