/*
 * Checks grapheme cluster boundaries against the data lines of Unicode's test file, and column
 * widths against a short table of chosen code points. The breaker carries state from one code
 * point to the next, so each line gets a new one and feeds it in order.
 */
#include "console/unicode.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string unicode_file(const std::string& name) {
  return std::string(PEOPLE_UNICODE_DIR) + "/" + name;
}

// Every line of Unicode's own test of grapheme cluster boundaries:
// "÷ 0020 × 0308 ÷ 0020 ÷", where ÷ marks a boundary and × none.
TEST(Unicode, GraphemeClustersFollowUnicodesOwnTests) {
  std::ifstream tests(unicode_file("GraphemeBreakTest.txt"));
  ASSERT_TRUE(tests) << "cannot read " << unicode_file("GraphemeBreakTest.txt");
  int checked = 0;
  for (std::string line; std::getline(tests, line);) {
    // Without a '#', find gives npos and the line stays whole; a line that is only a comment ends
    // up with no code points and is skipped.
    line = line.substr(0, line.find('#'));
    std::istringstream fields(line);
    std::vector<char32_t> code_points;
    std::vector<bool> expected;  // a boundary before each code point
    bool boundary = false;
    for (std::string field; fields >> field;) {
      if (field == "\xC3\xB7") {
        boundary = true;
      } else if (field == "\xC3\x97") {
        boundary = false;
      } else {
        code_points.push_back(
            static_cast<char32_t>(std::stoul(field, nullptr, 16)));
        // The example above gives true, false, true. The closing mark has no code point after it,
        // so it is not checked.
        expected.push_back(boundary);
      }
    }
    if (code_points.empty())
      continue;
    grapheme_breaker breaker = make_grapheme_breaker();
    for (std::size_t i = 0; i < code_points.size(); ++i)
      EXPECT_EQ(starts_cluster(breaker, code_points[i]), expected[i])
          << line << " at code point " << i;
    ++checked;
  }
  // A file that yielded no test lines would otherwise pass.
  EXPECT_GT(checked, 600);
}

// Marks and joiners take no column of their own. U+1100 takes two and U+1161 none, so the syllable
// they form adds up to two.
TEST(Unicode, WidthsFollowEastAsianWidth) {
  struct case_ {
    char32_t code_point;
    int width;
  } cases[] = {
      {U'a', 1},          {U'\u017C', 1}, {U'\u65E5', 2},
      {U'\u0301', 0},     {U'\u200D', 0}, {U'\U0001F44D', 2},
      {U'\U0001F3FD', 0}, {U'\uFE0F', 0}, {U'\U0001F1F5', 1},
      {U'\u1100', 2},     {U'\u1161', 0},
  };
  for (const case_& c : cases)
    EXPECT_EQ(unicode_width(c.code_point), c.width)
        << std::hex << static_cast<unsigned long>(c.code_point);
}

}  // namespace
