#include "listing/print_person.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

bool is_control(unsigned char c) {
  return c < 0x20 || c == 0x7F;
}

char* append(char* out, const char* text) {
  std::size_t length = std::strlen(text);
  std::memcpy(out, text, length);
  return out + length;
}

char* append_name(char* out, const char (&name)[sizeof person_record::name]) {
  const void* terminator = std::memchr(name, '\0', sizeof name);
  std::size_t length = terminator
                           ? static_cast<std::size_t>(
                                 static_cast<const char*>(terminator) - name)
                           : sizeof name;
  std::memcpy(out, name, length);
  // Written without a branch, so that the compiler can do many at a time.
  for (std::size_t i = 0; i < length; ++i) {
    unsigned char c = static_cast<unsigned char>(out[i]);
    out[i] = is_control(c) ? '?' : static_cast<char>(c);
  }
  return out + length;
}

// As "%03d": at least three characters, zeros after the sign.
char* append_age(char* out, std::int32_t age) {
  std::int64_t magnitude = age;
  if (magnitude < 0) {
    *out++ = '-';
    magnitude = -magnitude;
  }
  char digits[16];
  char* end = std::to_chars(digits, digits + sizeof digits, magnitude).ptr;
  std::size_t count = static_cast<std::size_t>(end - digits);
  for (std::size_t width = age < 0 ? 2 : 3; count < width; --width)
    *out++ = '0';
  std::memcpy(out, digits, count);
  return out + count;
}

// Heights as people type them take a short road: the double's exact value
// times 100, rounded half to even as printf rounds an exact tie, fits into 64
// bits. Everything else goes through the general conversion.
bool append_short_height(char*& out, double height) {
  if (!(std::fabs(height) < 1e15))
    return false;
  std::uint64_t bits = std::bit_cast<std::uint64_t>(height);
  int exponent_field = static_cast<int>((bits >> 52) & 0x7FF);
  std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
  if (exponent_field != 0)
    mantissa |= std::uint64_t{1} << 52;
  // height = mantissa * 2^-shift, and below 1e15 the shift is at least 3.
  int shift = 1075 - (exponent_field == 0 ? 1 : exponent_field);
  std::uint64_t hundredths = mantissa * 100;  // below 2^60
  std::uint64_t rounded = 0;
  if (shift < 61) {
    rounded = hundredths >> shift;
    std::uint64_t rest = hundredths & ((std::uint64_t{1} << shift) - 1);
    std::uint64_t half = std::uint64_t{1} << (shift - 1);
    if (rest > half || (rest == half && (rounded & 1) != 0))
      ++rounded;
  }
  if (std::signbit(height))
    *out++ = '-';
  out = std::to_chars(out, out + 24, rounded / 100).ptr;
  *out++ = '.';
  *out++ = static_cast<char>('0' + rounded % 100 / 10);
  *out++ = static_cast<char>('0' + rounded % 10);
  return true;
}

// As "%.2lf": fixed notation, two decimals, correctly rounded.
char* append_height(char* out, double height, char* limit) {
  if (append_short_height(out, height))
    return out;
  return std::to_chars(out, limit, height, std::chars_format::fixed, 2).ptr;
}

}  // namespace

std::size_t format_person(const person_record& person,
                          char (&text)[person_text_capacity]) {
  char* out = append(text, "\nNazwa: ");
  out = append_name(out, person.name);
  out = append(out, "\nWiek: ");
  out = append_age(out, person.age);
  out = append(out, "\nWysokosc: ");
  out = append_height(out, person.height, text + person_text_capacity - 1);
  *out++ = '\n';
  return static_cast<std::size_t>(out - text);
}

void print_person(const person_record& person) {
  char text[person_text_capacity];
  std::fwrite(text, 1, format_person(person, text), stdout);
}

bool listing_complete() {
  return std::fflush(stdout) == 0 && !std::ferror(stdout);
}
