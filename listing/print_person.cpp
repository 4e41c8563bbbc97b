#include "listing/print_person.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "console/console.h"
#include "listing/output_block.h"
#include "listing/shown_name.h"

namespace {

// "00" to "99", so that numbers are written two digits at a time.
constexpr char digit_pairs[] =
    "00010203040506070809101112131415161718192021222324"
    "25262728293031323334353637383940414243444546474849"
    "50515253545556575859606162636465666768697071727374"
    "75767778798081828384858687888990919293949596979899";

char* append_pair(char* out, unsigned value) {
  std::memcpy(out, digit_pairs + 2 * value, 2);
  return out + 2;
}

template <std::size_t size>
char* append(char* out, const char (&text)[size]) {
  std::memcpy(out, text, size - 1);
  return out + size - 1;
}

// As "%03d" for an age outside 0-999: at least three characters, zeros
// after the sign.
[[gnu::noinline]] char* append_unusual_age(char* out, std::int32_t age) {
  std::int64_t magnitude = age;
  if (age < 0) {
    *out++ = '-';
    magnitude = -magnitude;
    if (magnitude < 10)
      *out++ = '0';
  }
  return std::to_chars(out, out + 16, magnitude).ptr;
}

// As "%03d".
char* append_age(char* out, std::int32_t age) {
  std::uint32_t years = static_cast<std::uint32_t>(age);
  if (years >= 1000)  // negative ones too
    return append_unusual_age(out, age);
  *out++ = static_cast<char>('0' + years / 100);
  return append_pair(out, years % 100);
}

// As glibc's printf writes them, whatever the library: only the sign of a
// NaN shows, never its payload or whether it is signalling.
char* append_not_finite(char* out, double height) {
  if (std::signbit(height))
    *out++ = '-';
  return std::isnan(height) ? append(out, "nan") : append(out, "inf");
}

// As "%.2lf" for a height that people do not have.
[[gnu::noinline]] char* append_unusual_height(char* out, double height,
                                              char* limit) {
  if (!std::isfinite(height))
    return append_not_finite(out, height);
#if defined(__APPLE__)
  // Apple's C++ library converts a double with to_chars only from macOS
  // 13.3 on; its printf gives the same text on every release. The
  // terminator lands on limit, which the line end overwrites.
  int length = std::snprintf(out, static_cast<std::size_t>(limit - out) + 1,
                             "%.2f", height);
  return out + length;
#else
  return std::to_chars(out, limit, height, std::chars_format::fixed, 2).ptr;
#endif
}

// As "%.2lf": fixed notation, two decimals, correctly rounded. The heights
// people have, from 2^-8 to below 2^10, take the shortest road: height is
// mantissa * 2^-shift with a shift of 43 to 60, and mantissa * 100 fits
// into 60 bits.
char* append_height(char* out, double height, char* limit) {
  std::uint64_t bits = std::bit_cast<std::uint64_t>(height);
  std::uint64_t exponent_field = (bits >> 52) & 0x7FF;
  if (exponent_field - (1023 - 8) > 8 + 9)
    return append_unusual_height(out, height, limit);
  std::uint64_t mantissa =
      (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  std::uint64_t shift = 1075 - exponent_field;
  std::uint64_t hundredths = mantissa * 100;
  // Adding half less one and the lowest kept bit carries into the kept bits
  // exactly when the rest is above half, or half with the kept part odd: half
  // to even, and no branch, since whether a height rounds up is anyone's
  // guess.
  std::uint64_t half = std::uint64_t{1} << (shift - 1);
  std::uint32_t rounded = static_cast<std::uint32_t>(
      (hundredths + (half - 1) + ((hundredths >> shift) & 1)) >> shift);
  *out = '-';
  out += bits >> 63;
  std::uint32_t whole = rounded / 100;  // below 1024
  if (whole < 10)
    *out++ = static_cast<char>('0' + whole);
  else
    out = std::to_chars(out, out + 4, whole).ptr;
  *out++ = '.';
  return append_pair(out, rounded % 100);
}

// Writes the text of one person at out, which has room for
// person_text_capacity bytes, and returns its end.
char* write_person(char* out, const person_record& person,
                   text_encoding encoding) {
  char* limit = out + person_text_capacity - 1;
  out = append(out, "\nNazwa: ");
  out = append_shown_name(out, person.name, encoding);
  out = append(out, "\nWiek: ");
  out = append_age(out, person.age);
  out = append(out, "\nWysokosc: ");
  out = append_height(out, person.height, limit);
  *out++ = '\n';
  return out;
}

}  // namespace

std::size_t format_person(const person_record& person, text_encoding encoding,
                          char (&text)[person_text_capacity]) {
  return static_cast<std::size_t>(write_person(text, person, encoding) - text);
}

void print_people(const person_record* people, int count) {
  text_encoding encoding = console_encoding();
  for (int index = 0; index < count; ++index) {
    char* out = output_room(person_text_capacity);
    keep_output(write_person(out, people[index], encoding));
  }
}

void show_listing() {
  flush_output_block();
}

bool finish_listing() {
  return flush_output_block() && !std::ferror(stdout);
}
