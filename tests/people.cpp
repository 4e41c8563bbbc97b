/*
 * Turns a list of people into the three forms that the tests compare: the lines that enter them,
 * the bytes stored and the text listed. Each form is built from the same values in the same order,
 * so what goes into a program and what must come out of it stay in step. Nothing is kept between
 * calls.
 */
#include "tests/people.h"

#include <cstdio>
#include <cstring>

#include "record/person_record.h"
#include "tests/dialogue.h"

std::string record_bytes(const std::string& name, int age, double height) {
  // Starting from zeros gives a name shorter than the area its terminator and a known tail.
  person_record record{};
  // Copying by size keeps zero bytes inside a name. The name must fit the name area, 24 bytes at
  // most.
  std::memcpy(record.name, name.data(), name.size());
  record.age = age;
  record.height = height;
  // This comes last because the fields may no longer hold their native values afterwards.
  to_file_order(&record, 1);
  return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

person numbered_person(int i, const std::string& name_prefix) {
  // Heights repeat every fifty people: number 7 gets 1.57, and number 50 gets 1.5 again.
  return {name_prefix + std::to_string(i), i, (150 + i % 50) / 100.0};
}

std::vector<person> numbered_people(int count, const std::string& name_prefix) {
  std::vector<person> people;
  for (int i = 0; i < count; ++i)
    people.push_back(numbered_person(i, name_prefix));
  return people;
}

std::string age_answer(const person& someone) {
  return std::to_string(someone.age);
}

std::string height_answer(const person& someone) {
  char text[32];
  // %g keeps six significant digits, so a height with more would be entered rounded and differ
  // from records_for.
  std::snprintf(text, sizeof text, "%g", someone.height);
  return text;
}

std::string answers_for(const std::vector<person>& people,
                        const std::string& last_answer) {
  std::string answers;
  for (std::size_t i = 0; i < people.size(); ++i) {
    answers += people[i].name + "\n" + age_answer(people[i]) + "\n" +
               height_answer(people[i]) + "\n";
    // An empty list gives no lines at all, not even last_answer.
    answers += i + 1 < people.size() ? "y\n" : last_answer;
  }
  return answers;
}

std::string records_for(const std::vector<person>& people) {
  std::string records;
  for (const person& someone : people)
    records += record_bytes(someone.name, someone.age, someone.height);
  return records;
}

std::string listing_for(const std::vector<person>& people) {
  std::string listing;
  for (const person& someone : people) {
    char age[16];
    std::snprintf(age, sizeof age, "%03d", someone.age);
    char height[32];
    std::snprintf(height, sizeof height, "%.2f", someone.height);
    listing += shown(someone.name, age, height);
  }
  return listing;
}
