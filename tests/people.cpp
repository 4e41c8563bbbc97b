#include "tests/people.h"

#include <cstring>

#include "record/person_record.h"

std::string record_bytes(const std::string& name, int age, double height) {
  person_record person{};
  std::memcpy(person.name, name.data(), name.size());
  person.age = age;
  person.height = height;
  to_file_order(&person, 1);
  return std::string(reinterpret_cast<const char*>(&person), sizeof person);
}
