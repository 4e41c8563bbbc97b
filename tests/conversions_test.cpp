#include "entry/conversions.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

namespace {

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

}  // namespace
