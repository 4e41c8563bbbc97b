#include "listing/print_person.h"

#include <charconv>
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
  for (std::size_t i = 0; i < sizeof name && name[i] != '\0'; ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    *out++ = is_control(c) ? '?' : name[i];
  }
  return out;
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

// As "%.2lf": fixed notation, two decimals, correctly rounded.
char* append_height(char* out, double height, char* limit) {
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
