#include "listing/print_person.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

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

// As "%03d": at least three characters, zeros after the sign.
char* append_age(char* out, std::int32_t age) {
  if (age >= 0 && age < 1000) {
    // The ages people have.
    *out++ = static_cast<char>('0' + age / 100);
    return append_pair(out, static_cast<unsigned>(age % 100));
  }
  std::int64_t magnitude = age;
  if (age < 0) {
    *out++ = '-';
    magnitude = -magnitude;
    if (magnitude < 10)
      *out++ = '0';
  }
  return std::to_chars(out, out + 16, magnitude).ptr;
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
    // Without a branch: whether a height rounds up is anyone's guess.
    rounded += rest > half || (rest == half && (rounded & 1) != 0);
  }
  if (std::signbit(height))
    *out++ = '-';
  std::uint64_t whole = rounded / 100;
  if (whole < 10)
    *out++ = static_cast<char>('0' + whole);
  else
    out = std::to_chars(out, out + 24, whole).ptr;
  *out++ = '.';
  out = append_pair(out, static_cast<unsigned>(rounded % 100));
  return true;
}

// As glibc's printf writes them, whatever the library: only the sign of a
// NaN shows, never its payload or whether it is signalling.
char* append_not_finite(char* out, double height) {
  if (std::signbit(height))
    *out++ = '-';
  return std::isnan(height) ? append(out, "nan") : append(out, "inf");
}

// As "%.2lf": fixed notation, two decimals, correctly rounded.
char* append_height(char* out, double height, char* limit) {
  if (append_short_height(out, height))
    return out;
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

}  // namespace

std::size_t format_person(const person_record& person, name_encoding encoding,
                          char (&text)[person_text_capacity]) {
  char* out = append(text, "\nNazwa: ");
  out = append_shown_name(out, person.name, encoding);
  out = append(out, "\nWiek: ");
  out = append_age(out, person.age);
  out = append(out, "\nWysokosc: ");
  out = append_height(out, person.height, text + person_text_capacity - 1);
  *out++ = '\n';
  return static_cast<std::size_t>(out - text);
}

void print_person(const person_record& person) {
  char text[person_text_capacity];
  std::size_t length = format_person(person, locale_name_encoding(), text);
  // The programs have one thread, so taking the stream's lock for every
  // person is pure cost in a listing of millions; glibc can skip it.
#if defined(__GLIBC__)
  fwrite_unlocked(text, 1, length, stdout);
#else
  std::fwrite(text, 1, length, stdout);
#endif
}

bool listing_complete() {
  return std::fflush(stdout) == 0 && !std::ferror(stdout);
}
