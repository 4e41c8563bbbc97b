#include "entry/entry_file.h"

#include <sys/stat.h>

#include "console/console.h"
#include "program/failure.h"
#include "record/data_file.h"

namespace {

constexpr char open_failure[] = "\n Nie mozna otworzyc pliku fwrite.bin";
constexpr char write_failure[] = "\n Nie mozna zapisac pliku fwrite.bin";
constexpr char no_answers[] = "\n Nie mozna czytac odpowiedzi";

// Standard input that is closed or a directory fails at the first read,
// which would read as the end of the answers and replace the list with
// nothing; the data file itself as the input would be cut before it is
// read.
bool answers_can_come() {
  struct stat status;
  return fstat(0, &status) == 0 && !S_ISDIR(status.st_mode) &&
         !input_is_data_file();
}

}  // namespace

int start_entry_or_end() {
  clrscr();
  if (!answers_can_come()) {
    redirected_streams redirected = streams_redirected_onto_data_file();
    end_at_once(no_answers, redirected.output, redirected.errors);
  }
  opened_data_file opened = open_data_file(data_direction::writing);
  end_unless_opened(opened.descriptor >= 0, opened.redirected.output,
                    opened.redirected.errors, open_failure);
  return opened.descriptor;
}

void store_people_or_end(int file, person_record* people, int count) {
  to_file_order(people, count);
  if (!write_records(file, people, count)) {
    close_unwritten_data_file(file);
    end_after_key(write_failure);
  }
}

void close_entry_or_end(int file) {
  if (!close_data_file(file))
    end_after_key(write_failure);
}
