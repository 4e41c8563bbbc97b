// steplist: lists every person in the data file, one record at a time, and
// keeps the list on the screen until a key is pressed.
#include <cstdio>

#include "console/console.h"
#include "listing/print_person.h"
#include "record/person_record.h"

int main() {
  clrscr();
  std::FILE* file = open_data_file(data_direction::reading);
  // Read ahead in large blocks: a file can hold millions of people.
  char read_ahead[1 << 16];
  std::setvbuf(file, read_ahead, _IOFBF, sizeof read_ahead);
  person_record person;
  while (std::fread(&person, record_size, 1, file) == 1)
    print_person(person);
  getch();
  std::fclose(file);
  return listing_complete() ? 0 : 1;
}
