// bulkentry: gathers up to 20 people in a table and stores them in the data
// file with one block write when the input ends.
#include <cstdio>

#include "console/arguments.h"
#include "console/console.h"
#include "entry/ask_person.h"
#include "record/person_record.h"

namespace {

constexpr char usage[] =
    "Uzycie: bulkentry [--help | --version]\n"
    "Pyta o najwyzej 20 osob (nazwa, wiek, wysokosc) i zapisuje je razem\n"
    "w pliku fwrite.bin w biezacym katalogu, gdy pytania sie skoncza.\n"
    "Kazde uruchomienie zastepuje to, co zapisalo poprzednie.\n"
    "Na pytanie (y/n) odpowiada sie jednym klawiszem, bez Enter.\n"
    "Ctrl+U kasuje odpowiedz, Ctrl+W ostatnie slowo, a Ctrl+D przy pustej\n"
    "nazwie konczy wpisywanie.\n"
    "Wiecej: man bulkentry\n";

}  // namespace

int main(int argc, char* argv[]) {
  check_arguments(argc, argv, "bulkentry", usage);
  person_record table[table_capacity];
  int count = 0;
  clrscr();
  std::FILE* file = open_data_file(data_direction::writing);
  while (count != table_capacity && ask_person(table[count])) {
    ++count;
    if (!wants_another())
      break;
  }
  to_file_order(table, count);
  // The flush makes a failed write show even where fclose would not tell.
  if (std::fwrite(table, record_size, static_cast<std::size_t>(count), file) !=
          static_cast<std::size_t>(count) ||
      std::fflush(file) != 0)
    report_write_failure(file);
  if (close_data_file(file) != 0)
    report_write_failure(nullptr);
  return 0;
}
