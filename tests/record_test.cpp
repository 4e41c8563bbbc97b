#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "record/person_record.h"

namespace {

std::string image_of(const person_record& person) {
  return std::string(reinterpret_cast<const char*>(&person), sizeof person);
}

std::string zeros(int count) {
  return std::string(static_cast<std::size_t>(count), '\0');
}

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

TEST(PersonRecord, NegativeAgeIsStoredAsTwosComplementLittleEndian) {
  person_record person{};
  person.age = -5;
  to_file_order(&person, 1);
  EXPECT_EQ(image_of(person).substr(24, 4), "\xFB\xFF\xFF\xFF");
}

TEST(PersonRecord, DocumentedBytesReadBackAsJan) {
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
  person.age = 0x01020304;
  person.height = std::bit_cast<double>(std::uint64_t{0x1112131415161718});
  std::string expected = image_of(person);
  std::reverse(expected.begin() + 24, expected.begin() + 28);
  std::reverse(expected.begin() + 32, expected.begin() + 40);
  reverse_number_bytes(person);
  EXPECT_EQ(image_of(person), expected);
}

struct age_case {
  const char* text;
  std::int32_t age;
};

TEST(Conversions, AgeReadsLikeAtolAndSaturates) {
  const age_case cases[] = {
      {"42", 42},
      {"42abc", 42},
      {" 7", 7},
      {"\t+7", 7},
      {"abc", 0},
      {"", 0},
      {"-", 0},
      {"- 5", 0},
      {"-5", -5},
      {"007", 7},
      {"2147483647", INT32_MAX},
      {"2147483648", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"-2147483649", INT32_MIN},
      {"99999999999999999999999", INT32_MAX},
      {"-99999999999999999999999", INT32_MIN},
  };
  for (const age_case& c : cases)
    EXPECT_EQ(age_from_text(c.text), c.age) << '"' << c.text << '"';
}

struct height_case {
  const char* text;
  double height;
};

TEST(Conversions, HeightReadsLikeAtofWithACommaForThePoint) {
  const height_case cases[] = {
      // As atof reads them.
      {"1.85", 1.85},
      {"1.8", 1.8},
      {" 2", 2.0},
      {"abc", 0.0},
      {"", 0.0},
      {"-0.5", -0.5},
      {"1.7m", 1.7},
      {"1e2", 100.0},
      {"0x1.8", 1.5},
      // A comma where the point would stand is the point.
      {"1,85", 1.85},
      {"-0,5", -0.5},
      {"1,8m", 1.8},
      {" +2,25", 2.25},
      {",5", 0.5},
      {"1,5e1", 15.0},
      {"0x1,8", 1.5},
      // Any other comma ends the number, as before.
      {"1.8,5", 1.8},
      {"1,,5", 1.0},
      {"1e2,5", 100.0},
      {"abc,5", 0.0},
      {"1 ,5", 1.0},
  };
  for (const height_case& c : cases)
    EXPECT_EQ(height_from_text(c.text), c.height) << '"' << c.text << '"';
}

// Heights of digits and a decimal mark alone take a shorter road, which
// must give atof's double bit for bit: every sign, mark and place of the
// mark, up to the 20 bytes of an answer, and digits near a double's limits.
TEST(Conversions, PlainDecimalHeightsReadBitForBitAsAtof) {
  const std::string digit_runs[] = {"0",
                                    "5",
                                    "18",
                                    "185",
                                    "1000000",
                                    "999999999999999",
                                    "9007199254740993",
                                    "12345678901234567890",
                                    "000000000000000001",
                                    "30000000000000005",
                                    "1234567890123456",
                                    "100000000000000000"};
  int checked = 0;
  for (const std::string& digits : digit_runs) {
    for (std::size_t mark = 0; mark <= digits.size(); ++mark) {
      for (const char* sign : {"", "-", "+", " "}) {
        for (char decimal_mark : {'.', ','}) {
          std::string text = std::string(sign) + digits.substr(0, mark) +
                             decimal_mark + digits.substr(mark);
          std::string with_point = text;
          with_point[with_point.find(decimal_mark)] = '.';
          for (const std::string& form : {text, with_point.substr(0, 20)}) {
            std::string as_atof = form;
            std::replace(as_atof.begin(), as_atof.end(), ',', '.');
            SCOPED_TRACE(form);
            EXPECT_EQ(
                std::bit_cast<std::uint64_t>(height_from_text(form.c_str())),
                std::bit_cast<std::uint64_t>(std::atof(as_atof.c_str())));
            ++checked;
          }
        }
      }
      std::string whole = digits.substr(0, mark);
      EXPECT_EQ(std::bit_cast<std::uint64_t>(height_from_text(whole.c_str())),
                std::bit_cast<std::uint64_t>(std::atof(whole.c_str())));
    }
  }
  EXPECT_GT(checked, 1000);
}

}  // namespace
