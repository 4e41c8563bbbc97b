#include "entry/conversions.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

bool is_blank(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

bool is_hex_digit(char c) {
  return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Where atof would look for the decimal point: after the blanks, the sign
// and the whole part, decimal or hexadecimal.
const char* decimal_point_place(const char* text) {
  while (is_blank(*text))
    ++text;
  if (*text == '-' || *text == '+')
    ++text;
  if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text += 2;
    while (is_hex_digit(*text))
      ++text;
    return text;
  }
  while (is_digit(*text))
    ++text;
  return text;
}

}  // namespace

std::int32_t age_from_text(const char* text) {
  constexpr std::int64_t lowest = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t highest = std::numeric_limits<std::int32_t>::max();
  while (is_blank(*text))
    ++text;
  bool negative = *text == '-';
  if (*text == '-' || *text == '+')
    ++text;
  // Accumulating stops growing past the 32-bit range, so any number of
  // digits is safe.
  std::int64_t magnitude = 0;
  for (; is_digit(*text); ++text) {
    magnitude = magnitude * 10 + (*text - '0');
    if (magnitude > highest + 1)
      magnitude = highest + 1;
  }
  std::int64_t value = negative ? -magnitude : magnitude;
  if (value < lowest)
    return static_cast<std::int32_t>(lowest);
  if (value > highest)
    return static_cast<std::int32_t>(highest);
  return static_cast<std::int32_t>(value);
}

// In Polish the decimal mark is a comma: one that stands where the point
// would is read as the point.
double height_from_text(const char* text) {
  const char* place = decimal_point_place(text);
  std::size_t length = std::strlen(text);
  // An answer holds at most 20 bytes.
  char with_point[64];
  if (*place != ',' || length >= sizeof with_point)
    return std::atof(text);
  std::memcpy(with_point, text, length + 1);
  with_point[place - text] = '.';
  return std::atof(with_point);
}
