// steplist: lists every person in the data file, one record at a time, and
// keeps the list on the screen until a key is pressed.
#include <cstdio>

#include "console/arguments.h"
#include "console/console.h"
#include "listing/listed_file.h"
#include "listing/print_person.h"
#include "record/person_record.h"

namespace {

constexpr char usage[] =
    "Uzycie: steplist [--help | --version]\n"
    "Wypisuje wszystkie osoby zapisane w pliku fwrite.bin w biezacym\n"
    "katalogu, jedna po drugiej, i czeka na klawisz. Pliku nie zmienia.\n"
    "Wyjscie skierowane do pliku fwrite.bin jest odrzucane.\n"
#if defined(_WIN32)
    "Wiecej: README.txt obok katalogu bin\n";
#else
    "Wiecej: man steplist\n";
#endif

// Reads the next whole record. The program has one thread, so taking the
// stream's lock for every record is pure cost in a file of millions; glibc
// can skip it.
bool read_record(person_record& person, std::FILE* file) {
#if defined(__GLIBC__)
  return fread_unlocked(&person, record_size, 1, file) == 1;
#else
  return std::fread(&person, record_size, 1, file) == 1;
#endif
}

}  // namespace

int main(int argc, char* argv[]) {
  check_arguments(argc, argv, "steplist", usage);
  clrscr();
  std::FILE* file = open_for_listing();
  // Read ahead in large blocks: a file can hold millions of people.
  char read_ahead[1 << 16];
  std::setvbuf(file, read_ahead, _IOFBF, sizeof read_ahead);
  person_record person;
  while (read_record(person, file)) {
    from_file_order(&person, 1);
    print_person(person);
  }
  show_listing();
  getch();
  std::fclose(file);
  return finish_listing() ? 0 : 1;
}
