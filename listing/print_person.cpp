#include "listing/print_person.h"

#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "console/console.h"
#include "console/output_block.h"
#include "listing/shown_name.h"

namespace {

// The label that follows the age's line.
constexpr char height_label[] = "Wysokosc: ";

// Each age below 1,000 as "%03d\n" writes it, followed by the height's label,
// in sixteen bytes, so that both are one move; the two after the label are
// overwritten by the height.
struct age_table {
  char text[1000][16];
};

constexpr age_table make_age_table() {
  age_table table{};
  for (int i = 0; i < 1000; ++i) {
    table.text[i][0] = static_cast<char>('0' + i / 100);
    table.text[i][1] = static_cast<char>('0' + i / 10 % 10);
    table.text[i][2] = static_cast<char>('0' + i % 10);
    table.text[i][3] = '\n';
    for (std::size_t j = 0; j + 1 < sizeof height_label; ++j)
      table.text[i][4 + j] = height_label[j];
  }
  return table;
}

constexpr age_table age_texts = make_age_table();
constexpr std::size_t age_text_length = 4 + sizeof height_label - 1;

// Each count of hundredths below 1,000 as a height, "0.00\n" to "9.99\n",
// in eight bytes, so that a height is one move of a word; the three after
// the line end are overwritten by what follows, or not kept.
struct height_table {
  char text[1000][8];
};

constexpr height_table make_height_table() {
  height_table table{};
  for (int i = 0; i < 1000; ++i) {
    table.text[i][0] = static_cast<char>('0' + i / 100);
    table.text[i][1] = '.';
    table.text[i][2] = static_cast<char>('0' + i / 10 % 10);
    table.text[i][3] = static_cast<char>('0' + i % 10);
    table.text[i][4] = '\n';
  }
  return table;
}

constexpr height_table height_texts = make_height_table();
constexpr std::size_t height_text_length = 5;

template <std::size_t size>
char* append(char* out, const char (&text)[size]) {
  std::memcpy(out, text, size - 1);
  return out + size - 1;
}

// As "%03d\n" for an age outside 0-999, at least three characters with
// zeros after the sign, and the height's label.
[[gnu::noinline]] char* append_unusual_age(char* out, std::int32_t age) {
  std::int64_t magnitude = age;
  if (age < 0) {
    *out++ = '-';
    magnitude = -magnitude;
    if (magnitude < 10)
      *out++ = '0';
  }
  out = std::to_chars(out, out + 16, magnitude).ptr;
  *out++ = '\n';
  return append(out, height_label);
}

// As "%03d\n", and the height's label.
char* append_age(char* out, std::int32_t age) {
  std::uint32_t years = static_cast<std::uint32_t>(age);
  if (years >= 1000)  // negative ones too
    return append_unusual_age(out, age);
  std::memcpy(out, age_texts.text[years], sizeof age_texts.text[0]);
  return out + age_text_length;
}

// As glibc's printf writes them, whatever the library: only the sign of a
// NaN shows, never its payload or whether it is signalling.
char* append_not_finite(char* out, double height) {
  if (std::signbit(height))
    *out++ = '-';
  return std::isnan(height) ? append(out, "nan") : append(out, "inf");
}

// As "%.2lf\n" for a height that people do not have.
[[gnu::noinline]] char* append_unusual_height(char* out, double height,
                                              char* limit) {
  if (!std::isfinite(height)) {
    out = append_not_finite(out, height);
  } else {
#if defined(__APPLE__)
    // Apple's C++ library converts a double with to_chars only from macOS
    // 13.3 on; its printf gives the same text on every release. The
    // terminator lands on limit, which the line end overwrites.
    out += std::snprintf(out, static_cast<std::size_t>(limit - out) + 1, "%.2f",
                         height);
#else
    out = std::to_chars(out, limit, height, std::chars_format::fixed, 2).ptr;
#endif
  }
  *out++ = '\n';
  return out;
}

// As "%.2lf\n" for 1,000 hundredths and more, below 1,024 whole ones: the
// digits before the last whole one, then the rest from the table.
[[gnu::noinline]] char* append_long_height(char* out, std::uint32_t rounded) {
  out = std::to_chars(out, out + 3, rounded / 1000).ptr;
  std::memcpy(out, height_texts.text[rounded % 1000],
              sizeof height_texts.text[0]);
  return out + height_text_length;
}

// As "%.2lf\n", exactly, in whole numbers, for the heights from 2^-8 to
// below 2^10: height is mantissa * 2^-shift with a shift of 43 to 60, and
// mantissa * 100 fits into 60 bits.
[[gnu::noinline]] char* append_height_exactly(char* out, double height,
                                              char* limit) {
  std::uint64_t bits = std::bit_cast<std::uint64_t>(height);
  std::uint64_t exponent_field = (bits >> 52) & 0x7FF;
  if (exponent_field - (1023 - 8) > 8 + 9)
    return append_unusual_height(out, height, limit);
  std::uint64_t mantissa =
      (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  std::uint64_t shift = 1075 - exponent_field;
  std::uint64_t hundredths = mantissa * 100;
  // Adding half less one and the lowest kept bit carries into the kept bits
  // exactly when the rest is above half, or half with the kept part odd:
  // half to even.
  std::uint64_t half = std::uint64_t{1} << (shift - 1);
  std::uint32_t rounded = static_cast<std::uint32_t>(
      (hundredths + (half - 1) + ((hundredths >> shift) & 1)) >> shift);
  *out = '-';
  out += bits >> 63;
  if (rounded >= 1000)
    return append_long_height(out, rounded);
  std::memcpy(out, height_texts.text[rounded], sizeof height_texts.text[0]);
  return out + height_text_length;
}

// As "%.2lf\n": fixed notation, two decimals, correctly rounded, half to
// even. Most heights take the short road: from +0 to below 8, 100 times the
// height is within 2^-44 of its exact value, and adding 2^44 rounds that to
// 256ths, which then fill the low bits of the sum's mantissa: the whole
// hundredths above the last eight bits, 256ths of one in them, within 2^-9
// of the exact value. Unless those eight bits are exactly a half (0x80), the
// exact value lies on their side of halfway, and adding 0x7F carries into
// the whole hundredths just when it lies above. Halves, and all other
// heights, go the exact road. The range is asked of the height's bits, which
// grow with a positive double; every negative one, -0 included, and every
// NaN lies above it.
char* append_height(char* out, double height, char* limit) {
  // Only where a double's sums are rounded as doubles: not in the x87's
  // wider registers, which would round twice.
  if constexpr (!(FLT_EVAL_METHOD == 0 || FLT_EVAL_METHOD == 1))
    return append_height_exactly(out, height, limit);
  constexpr std::uint64_t eight = std::bit_cast<std::uint64_t>(8.0);
  if (std::bit_cast<std::uint64_t>(height) >= eight)
    return append_height_exactly(out, height, limit);
  std::uint64_t in_256ths = std::bit_cast<std::uint64_t>(height * 100 + 0x1p44);
  if ((in_256ths & 0xFF) == 0x80)
    return append_height_exactly(out, height, limit);
  std::uint32_t rounded =
      static_cast<std::uint32_t>((in_256ths + 0x7F) >> 8) & 0x3FF;
  std::memcpy(out, height_texts.text[rounded], sizeof height_texts.text[0]);
  return out + height_text_length;
}

// Writes the text of one person at out, which has room for
// person_text_capacity bytes, and returns its end. The moves of whole table
// entries write past the end of their text, never past the room.
char* write_person(char* out, const person_record& person,
                   text_encoding encoding) {
  char* limit = out + person_text_capacity - 1;
  out = append(out, "\nNazwa: ");
  out = append_shown_name(out, person.name, encoding);
  out = append(out, "\nWiek: ");
  out = append_age(out, person.age);
  return append_height(out, person.height, limit);
}

}  // namespace

std::size_t format_person(const person_record& person, text_encoding encoding,
                          char (&text)[person_text_capacity]) {
  return static_cast<std::size_t>(write_person(text, person, encoding) - text);
}

void print_person(const person_record& person) {
  char* out = output_room(person_text_capacity);
  keep_output(write_person(out, person, console_encoding()));
}

void show_listing() {
  flush_output_block();
}

bool finish_listing() {
  return flush_output_block();
}
