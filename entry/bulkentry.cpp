// bulkentry: gathers up to 20 people in a table and stores them in the data
// file with one block write when the input ends.
#include <cstdio>
#include <cstring>

#include "console/arguments.h"
#include "console/console.h"
#include "console/prompt.h"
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
  person_record table[table_capacity] = {};
  int count = 0;
  line_buffer line;
  line[0] = line_capacity;
  clrscr();
  std::FILE* file = open_data_file(data_direction::writing);
  while (count != table_capacity) {
    person_record& person = table[count];
    show_prompt("\nPodaj nazwe: ");
    std::strcpy(person.name, cgets_name(line));
    // Input that ends before a name holds no further person.
    if (input_ended())
      break;
    show_prompt("\nPodaj wiek: ");
    cgets(line);
    person.age = age_from_text(line + 2);
    show_prompt("\nPodaj wysokosc: ");
    cgets(line);
    person.height = height_from_text(line + 2);
    show_prompt("\nCzy dodac nowe dane? (y/n)? ");
    ++count;
    if (getche() != 'y')
      break;
  }
  to_file_order(table, count);
  if (!write_records(file, table, count))
    report_write_failure(file);
  if (close_data_file(file) != 0)
    report_write_failure(nullptr);
  return 0;
}
