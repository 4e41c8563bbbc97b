// Formats arbitrary 40-byte records as the listings show them and checks
// the text against printf and against the shape of a listing.
#include <locale.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <memory>

#include "listing/print_person.h"
#include "tests/fuzz/utf8_check.h"

namespace {

// The character that starts text, by the C library's UTF-8 decoder, and in
// count its length; -1 and a length of 1 when the byte starts none.
long next_character(const char* text, std::size_t left, std::size_t* count) {
  static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
  FUZZ_CHECK(utf8 != nullptr);
  locale_t previous = uselocale(utf8);
  std::mbstate_t state{};
  wchar_t wide = 0;
  *count = std::mbrtowc(&wide, text, left, &state);
  uselocale(previous);
  // glibc decodes forms past U+10FFFF too, which Unicode leaves ill-formed.
  if (*count == static_cast<std::size_t>(-1) ||
      *count == static_cast<std::size_t>(-2) || wide > 0x10FFFF) {
    *count = 1;
    return -1;
  }
  return wide;
}

bool is_control(long character) {
  return character < 0x20 || (character >= 0x7F && character <= 0x9F);
}

bool is_c1_byte(char c) {
  return static_cast<unsigned char>(c) >= 0x80 &&
         static_cast<unsigned char>(c) <= 0x9F;
}

// The name as a UTF-8 listing shows it: every control character as "?", and
// so is every byte 0x80-0x9F that is not part of a character.
void reference_name(const person_record& person,
                    char (&shown)[sizeof person.name + 1]) {
  const char* name = person.name;
  std::size_t length = strnlen(name, sizeof person.name);
  std::size_t shown_length = 0;
  for (std::size_t i = 0, count = 0; i < length; i += count) {
    long character = next_character(name + i, length - i, &count);
    if (character < 0) {
      shown[shown_length++] = is_c1_byte(name[i]) ? '?' : name[i];
    } else if (is_control(character)) {
      shown[shown_length++] = '?';
    } else {
      std::memcpy(shown + shown_length, name + i, count);
      shown_length += count;
    }
  }
  shown[shown_length] = '\0';
}

// No character of the shown name is a control, and no byte of it that is
// not part of a character is one in an 8-bit terminal mode.
void check_no_controls(const char* text, std::size_t length) {
  for (std::size_t i = 0, count = 0; i < length; i += count) {
    long character = next_character(text + i, length - i, &count);
    FUZZ_CHECK(character < 0 ? !is_c1_byte(text[i]) : !is_control(character));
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
  std::size_t length = format_person(*person, name_encoding::utf8, text);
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
