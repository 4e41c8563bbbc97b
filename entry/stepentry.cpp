// stepentry: asks for people one after another and stores each in the data
// file as soon as its answers are in, so that no finished person is lost.
#include <cstdio>
#include <cstring>

#include "console/arguments.h"
#include "console/console.h"
#include "console/prompt.h"
#include "record/person_record.h"

namespace {

constexpr char usage[] =
    "Uzycie: stepentry [--help | --version]\n"
    "Pyta o kolejne osoby (nazwa, wiek, wysokosc) i zapisuje kazda w pliku\n"
    "fwrite.bin w biezacym katalogu, gdy tylko padna jej trzy odpowiedzi.\n"
    "Kazde uruchomienie zastepuje to, co zapisalo poprzednie.\n"
    "Na pytanie (y/n) odpowiada sie jednym klawiszem, bez Enter.\n"
    "Ctrl+U kasuje odpowiedz, Ctrl+W ostatnie slowo, a Ctrl+D przy pustej\n"
    "nazwie konczy wpisywanie.\n"
    "Wiecej: man stepentry\n";

}  // namespace

int main(int argc, char* argv[]) {
  check_arguments(argc, argv, "stepentry", usage);
  line_buffer line;
  line[0] = line_capacity;
  clrscr();
  std::FILE* file = open_data_file(data_direction::writing);
  person_record person;
  int answer;
  do {
    person = person_record{};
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
    to_file_order(&person, 1);
    if (!write_records(file, &person, 1))
      report_write_failure(file);
    show_prompt("\nCzy dodac nowe dane? (y/n)? ");
    answer = getche();
  } while (answer == 'y');
  if (close_data_file(file) != 0)
    report_write_failure(nullptr);
  return 0;
}
