// bulklist: loads the first 20 people of the data file with one block read,
// closes the file, lists them and keeps the list on the screen until a key
// is pressed.
#include <cstdio>

#include "console/arguments.h"
#include "console/console.h"
#include "listing/listed_file.h"
#include "listing/print_person.h"
#include "record/person_record.h"

namespace {

constexpr char usage[] =
    "Uzycie: bulklist [--help | --version]\n"
    "Wypisuje pierwsze 20 osob zapisanych w pliku fwrite.bin w biezacym\n"
    "katalogu i czeka na klawisz. Pliku nie zmienia.\n"
    "Wyjscie skierowane do pliku fwrite.bin jest odrzucane.\n";

}  // namespace

int main(int argc, char* argv[]) {
  check_arguments(argc, argv, "bulklist", usage);
  person_record table[table_capacity];
  clrscr();
  std::FILE* file = open_for_listing();
  int count =
      static_cast<int>(std::fread(table, record_size, table_capacity, file));
  std::fclose(file);
  from_file_order(table, count);
  print_people(table, count);
  show_listing();
  getch();
  return finish_listing() ? 0 : 1;
}
