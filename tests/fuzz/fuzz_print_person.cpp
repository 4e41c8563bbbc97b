// Formats arbitrary 40-byte records as the listings show them and checks
// the text against printf and against the shape of a listing.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "listing/print_person.h"
#include "tests/fuzz/utf8_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  // A record of its own on the heap, so that reading past it is caught.
  auto person = std::make_unique<person_record>();
  std::memcpy(person.get(), data,
              size < sizeof *person ? size : sizeof *person);
  char text[person_text_capacity];
  std::size_t length = format_person(*person, text);
  FUZZ_CHECK(length < person_text_capacity);

  char name[sizeof person->name + 1] = {};
  std::size_t name_length = 0;
  for (; name_length < sizeof person->name && person->name[name_length];
       ++name_length) {
    unsigned char c = static_cast<unsigned char>(person->name[name_length]);
    name[name_length] = c < 0x20 || c == 0x7F ? '?' : static_cast<char>(c);
  }
  char expected[person_text_capacity];
  int expected_length = std::snprintf(
      expected, sizeof expected, "\nNazwa: %s\nWiek: %03d\nWysokosc: %.2lf\n",
      name, person->age, person->height);
  FUZZ_CHECK(length == static_cast<std::size_t>(expected_length));
  FUZZ_CHECK(std::memcmp(text, expected, length) == 0);

  // An empty line and three lines; no control byte but the line ends; the
  // name part no longer than the name area.
  int line_ends = 0;
  for (std::size_t i = 0; i < length; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    line_ends += c == '\n';
    FUZZ_CHECK(c == '\n' || (c >= 0x20 && c != 0x7F));
  }
  FUZZ_CHECK(line_ends == 4 && text[0] == '\n' && text[length - 1] == '\n');
  FUZZ_CHECK(std::memcmp(text, "\nNazwa: ", 8) == 0);
  const char* name_end =
      static_cast<const char*>(std::memchr(text + 8, '\n', length - 8));
  FUZZ_CHECK(name_end != nullptr && name_end - (text + 8) <= 24);
  FUZZ_CHECK(std::memcmp(name_end, "\nWiek: ", 7) == 0);
  return 0;
}
