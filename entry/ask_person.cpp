/*
 * Holds the dialogue for one person: each question is shown, its answer read into one shared line
 * buffer, and the text converted into the record.
 */
#include "entry/ask_person.h"

#include <cstdio>
#include <cstring>

#include "console/console.h"
#include "console/prompt.h"
#include "entry/conversions.h"

namespace {

constexpr char name_prompt[] = "\nPodaj nazwe: ";
constexpr char age_prompt[] = "\nPodaj wiek: ";
constexpr char height_prompt[] = "\nPodaj wysokosc: ";
constexpr char another_prompt[] = "\nCzy dodac nowe dane? (y/n)? ";

}  // namespace

bool ask_person(person_record& person) {
  line_buffer line;
  // Set before the first read: cgets takes the buffer's room from byte 0 and puts the text at byte
  // 2.
  line[0] = line_capacity;
  person = person_record{};
  show_prompt(name_prompt);
  std::strcpy(person.name, cgets_name(line));
  // Input that ends before a name holds no further person.
  if (reached_end_of_input())
    return false;
  show_prompt(age_prompt);
  cgets(line);
  person.age = age_from_text(line + 2);
  show_prompt(height_prompt);
  cgets(line);
  person.height = height_from_text(line + 2);
  return true;
}

bool wants_another() {
  show_prompt(another_prompt);
  // Only a lowercase y continues; Y counts as no.
  return getche() == 'y';
}
