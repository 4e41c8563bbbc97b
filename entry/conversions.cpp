#include "entry/conversions.h"

#include <cfloat>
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

// Passes over the blanks and the sign that a number's text may begin with,
// as atol and atof do; true where the sign is a minus.
bool skip_blanks_and_sign(const char*& text) {
  while (is_blank(*text))
    ++text;
  bool negative = *text == '-';
  if (*text == '-' || *text == '+')
    ++text;
  return negative;
}

// Where atof would look for the decimal point: after the blanks, the sign
// and the whole part, decimal or hexadecimal.
const char* decimal_point_place(const char* text) {
  skip_blanks_and_sign(text);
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

// Most heights are a few digits with a decimal mark, and nothing more: an
// integer of at most 15 digits over a power of ten up to 10^15, both held
// exactly by a double, so that one division rounds the quotient once, as
// strtod rounds the text. False for any other text, and where the
// arithmetic keeps more precision than a double and would round twice
// (x87).
bool read_plain_decimal(const char* text, double& value) {
#if FLT_EVAL_METHOD == 0
  constexpr int most_digits = 15;
  static constexpr double powers_of_ten[most_digits + 1] = {
      1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
      1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  bool negative = skip_blanks_and_sign(text);
  std::int64_t digits_read = 0;
  int digits = 0;
  int decimals = 0;
  bool after_mark = false;
  for (;; ++text) {
    if (is_digit(*text)) {
      if (++digits <= most_digits)
        digits_read = digits_read * 10 + (*text - '0');
      decimals += after_mark;
    } else if ((*text == '.' || *text == ',') && !after_mark) {
      after_mark = true;
    } else {
      break;
    }
  }
  if (*text != '\0' || digits == 0 || digits > most_digits)
    return false;
  double magnitude = static_cast<double>(digits_read) / powers_of_ten[decimals];
  value = negative ? -magnitude : magnitude;
  return true;
#else
  (void)text;
  (void)value;
  return false;
#endif
}

}  // namespace

std::int32_t age_from_text(const char* text) {
  constexpr std::int64_t lowest = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t highest = std::numeric_limits<std::int32_t>::max();
  bool negative = skip_blanks_and_sign(text);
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
  double plain;
  if (read_plain_decimal(text, plain))
    return plain;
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
