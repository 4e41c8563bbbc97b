// stepentry: asks for people one after another and stores each in the data
// file as soon as its answers are in, so that no finished person is lost.
#include "console/console.h"
#include "entry/ask_person.h"
#include "entry/entry_file.h"
#include "program/arguments.h"
#include "record/person_record.h"

namespace {

constexpr char usage[] =
    "Uzycie: stepentry [--help | --version]\n"
    "Pyta o kolejne osoby (nazwa, wiek, wysokosc) i zapisuje kazda w pliku\n"
    "fwrite.bin w biezacym katalogu, gdy tylko padna jej trzy odpowiedzi.\n"
    "Kazde uruchomienie zastepuje to, co zapisalo poprzednie.\n";

}  // namespace

int main(int argc, char* argv[]) {
  check_arguments(argc, argv, "stepentry", usage, answering_help);
  int file = start_entry_or_end();
  person_record person;
  while (ask_person(person)) {
    store_people_or_end(file, &person, 1);
    if (!wants_another())
      break;
  }
  wait_for_rest_of_word();
  close_entry_or_end(file);
  return 0;
}
