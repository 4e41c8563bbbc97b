/*
 * Checks how the text of an answer becomes an age or a height. Two tests run tables of texts
 * against fixed results, among them empty text, trailing letters and numbers out of range. The
 * third builds its texts from digit runs, signs and decimal marks, and takes std::atof as the
 * reference in place of a table.
 */
#include "entry/conversions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

struct age_case {
  const char* text;
  std::int32_t age;
};

// Out of range gives the nearest limit: 2147483648, one above the largest age, reads as
// 2147483647. A sign must touch its digits, so "- 5" is 0.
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
  // The comparison is exact, with no tolerance. In "1,,5" the first comma is the point and the
  // second ends the number, which leaves 1.0.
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
    // The mark goes before, between and after the digits: 18 gives .18, 1.8 and 18. in turn.
    for (std::size_t mark = 0; mark <= digits.size(); ++mark) {
      for (const char* sign : {"", "-", "+", " "}) {
        for (char decimal_mark : {'.', ','}) {
          std::string text = std::string(sign) + digits.substr(0, mark) +
                             decimal_mark + digits.substr(mark);
          std::string with_point = text;
          with_point[with_point.find(decimal_mark)] = '.';
          // The first form keeps its mark and full length, up to 22 bytes; the second has a point
          // and is cut to 20, which can drop the mark itself when it comes last.
          for (const std::string& form : {text, with_point.substr(0, 20)}) {
            std::string as_atof = form;
            // In the C locale atof stops at a comma, so the reference text needs a point.
            std::replace(as_atof.begin(), as_atof.end(), ',', '.');
            SCOPED_TRACE(form);
            // Comparing bits tells -0.0 from 0.0, which == would call equal.
            EXPECT_EQ(
                std::bit_cast<std::uint64_t>(height_from_text(form.c_str())),
                std::bit_cast<std::uint64_t>(std::atof(as_atof.c_str())));
            ++checked;
          }
        }
      }
      // The digits before the mark are also read with no mark at all; at mark 0 this is the empty
      // text.
      std::string whole = digits.substr(0, mark);
      EXPECT_EQ(std::bit_cast<std::uint64_t>(height_from_text(whole.c_str())),
                std::bit_cast<std::uint64_t>(std::atof(whole.c_str())));
    }
  }
  // Guards against loops that check almost nothing. The run 18 alone adds 3 places, 4 signs, 2
  // marks and 2 forms, 48 checks.
  EXPECT_GT(checked, 1000);
}

}  // namespace
