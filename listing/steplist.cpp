// steplist: lists every person in the data file, reading a block of records
// at a time, and keeps the list on the screen until a key is pressed.
#include <cstdio>

#include "console/console.h"
#include "listing/listed_file.h"
#include "listing/print_person.h"
#include "listing/record_blocks.h"
#include "program/arguments.h"
#include "record/person_record.h"

namespace {

constexpr char usage[] =
    "Uzycie: steplist [--help | --version]\n"
    "Wypisuje wszystkie osoby zapisane w pliku fwrite.bin w biezacym\n"
    "katalogu, jedna po drugiej, i czeka na klawisz. Pliku nie zmienia.\n"
    "Wyjscie dopisywane do pliku fwrite.bin (>>) jest odrzucane; przy >\n"
    "powloka oproznia plik, zanim program ruszy, i lista przepada.\n";

// About 64 KiB of whole records, read at once: a file can hold millions of
// people.
constexpr int records_a_block = (1 << 16) / static_cast<int>(record_size);

}  // namespace

int main(int argc, char* argv[]) {
  check_arguments(argc, argv, "steplist", usage);
  clrscr();
  std::FILE* file = open_for_listing();
  person_record block[records_a_block];
  record_blocks blocks = start_record_blocks(fileno(file));
  for (int count; (count = read_records(blocks, block, records_a_block)) > 0;) {
    from_file_order(block, count);
    // Walked with a pointer, which the name's check then reads through, where
    // an index would have its record's place worked out again.
    for (const person_record* person = block; person < block + count; ++person)
      print_person(*person);
  }
  show_listing();
  getch();
  std::fclose(file);
  return finish_listing() ? 0 : 1;
}
