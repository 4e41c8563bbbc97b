/*
 * Turns text into numbers: the age digit by digit in 64 bits, so that it can be held to 32, the
 * height through atof; text without a number gives 0.
 */
#include <cstdint>
#include <cstdlib>

#include "record/person_record.h"

namespace {

bool is_blank(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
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
    // One past highest is kept for the negative side: "-2147483648" comes through exactly, while
    // "2147483648" is lowered to 2147483647 below.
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

double height_from_text(const char* text) {
  return std::atof(text);
}
