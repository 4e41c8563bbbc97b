// bulkentry: gathers up to 20 people in a table and stores them in the data
// file with one block write the moment the run ends: at a key other than y
// at the question whether to add another, at the key there after the 20th
// person, whatever it is, at Ctrl+D on an empty name, or where the input
// ends.
#include "console/console.h"
#include "entry/ask_person.h"
#include "entry/entry_file.h"
#include "program/arguments.h"
#include "record/person_record.h"

namespace {

constexpr char usage[] =
    "Uzycie: bulkentry [--help | --version]\n"
    "Pyta o najwyzej 20 osob (nazwa, wiek, wysokosc) i zapisuje je razem\n"
    "w pliku fwrite.bin w biezacym katalogu, gdy pytania sie skoncza.\n"
    "Kazde uruchomienie zastepuje to, co zapisalo poprzednie.\n";

}  // namespace

int main(int argc, char* argv[]) {
  check_arguments(argc, argv, "bulkentry", usage, answering_help);
  int file = start_entry_or_end();
  person_record table[table_capacity];
  int count = 0;
  bool more = true;
  while (more && count != table_capacity && ask_person(table[count])) {
    ++count;
    more = wants_another();
  }
  // Stored before the wait for the rest of a typed word, so that a window
  // closed or a Ctrl+C in that wait loses nobody the last key confirmed.
  store_people_or_end(file, table, count);
  wait_for_rest_of_word();
  close_entry_or_end(file);
  return 0;
}
