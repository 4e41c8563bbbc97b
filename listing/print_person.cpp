#include "listing/print_person.h"

#include <cstdio>

namespace {

bool is_control(unsigned char c) {
  return c < 0x20 || c == 0x7F;
}

}  // namespace

void print_person(const person_record& person) {
  char name[sizeof person.name + 1];
  std::size_t length = 0;
  for (; length < sizeof person.name && person.name[length] != '\0'; ++length) {
    unsigned char c = static_cast<unsigned char>(person.name[length]);
    name[length] = is_control(c) ? '?' : person.name[length];
  }
  name[length] = '\0';
  std::printf("\nNazwa: %s\n", name);
  std::printf("Wiek: %03d\n", person.age);
  std::printf("Wysokosc: %.2lf\n", person.height);
}

bool listing_complete() {
  return std::fflush(stdout) == 0 && !std::ferror(stdout);
}
