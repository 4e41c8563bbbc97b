// The people the tests enter and list, and what the programs make of them:
// the answers that enter them, the records stored, the listing shown.
#pragma once

#include <string>
#include <vector>

struct person {
  std::string name;
  int age;
  double height;
};

// The exact bytes an entry program stores for one person.
std::string record_bytes(const std::string& name, int age, double height);

// Person number i of a list: the name is name_prefix and the number, the
// age the number, the height from 1.5 to 1.99.
person numbered_person(int i, const std::string& name_prefix = "Osoba ");
// People numbered from 0.
std::vector<person> numbered_people(int count,
                                    const std::string& name_prefix = "Osoba ");

// The answers to the questions for the age and the height.
std::string age_answer(const person& someone);
std::string height_answer(const person& someone);

// The lines that answer an entry program's questions for the people, as
// piped in: y after each but the last, which gets last_answer.
std::string answers_for(const std::vector<person>& people,
                        const std::string& last_answer = "n\n");
// The data file an entry program stores for them.
std::string records_for(const std::vector<person>& people);
// What a listing program shows of them.
std::string listing_for(const std::vector<person>& people);
