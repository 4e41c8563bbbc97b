// Formats arbitrary 40-byte records as the listings show them and checks
// the text against printf and against the shape of a listing.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "listing/print_person.h"
#include "tests/fuzz/utf8_check.h"

namespace {

// The name as a UTF-8 listing shows it: every control character as "?",
// read by the oracle.
void reference_name(const person_record& person,
                    char (&shown)[sizeof person.name + 1]) {
  const unsigned char* name =
      reinterpret_cast<const unsigned char*>(person.name);
  int length = static_cast<int>(strnlen(person.name, sizeof person.name));
  int shown_length = 0;
  for (int i = 0; i < length;) {
    oracle_character character = oracle_next_character(name + i, length - i);
    if (character.control) {
      shown[shown_length++] = '?';
    } else {
      std::memcpy(shown + shown_length, name + i,
                  static_cast<std::size_t>(character.length));
      shown_length += character.length;
    }
    i += character.length;
  }
  shown[shown_length] = '\0';
}

// No character of the shown name, read again, is a control.
void check_no_controls(const char* text, std::size_t length) {
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
  for (std::size_t i = 0; i < length;) {
    oracle_character character =
        oracle_next_character(bytes + i, static_cast<int>(length - i));
    FUZZ_CHECK(!character.control);
    i += static_cast<std::size_t>(character.length);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  // A record of its own on the heap, so that reading past it is caught.
  auto person = std::make_unique<person_record>();
  std::memcpy(person.get(), data,
              size < sizeof *person ? size : sizeof *person);
  char text[person_text_capacity];
  std::size_t length = format_person(*person, text_encoding::utf8, text);
  FUZZ_CHECK(length < person_text_capacity);

  char name[sizeof person->name + 1];
  reference_name(*person, name);
  char expected[person_text_capacity];
  int expected_length = std::snprintf(
      expected, sizeof expected, "\nNazwa: %s\nWiek: %03d\nWysokosc: %.2lf\n",
      name, person->age, person->height);
  FUZZ_CHECK(length == static_cast<std::size_t>(expected_length));
  FUZZ_CHECK(std::memcmp(text, expected, length) == 0);

  // An empty line and three lines; no control but the line ends; the name
  // part no longer than the name area.
  int line_ends = 0;
  for (std::size_t i = 0; i < length; ++i)
    line_ends += text[i] == '\n';
  FUZZ_CHECK(line_ends == 4 && text[0] == '\n' && text[length - 1] == '\n');
  FUZZ_CHECK(std::memcmp(text, "\nNazwa: ", 8) == 0);
  const char* name_end =
      static_cast<const char*>(std::memchr(text + 8, '\n', length - 8));
  FUZZ_CHECK(name_end != nullptr && name_end - (text + 8) <= 24);
  check_no_controls(text + 8, static_cast<std::size_t>(name_end - (text + 8)));
  FUZZ_CHECK(std::memcmp(name_end, "\nWiek: ", 7) == 0);
  return 0;
}
