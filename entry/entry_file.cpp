#include "entry/entry_file.h"

#include "console/console.h"
#include "console/failure.h"
#include "record/data_file.h"

namespace {

constexpr char open_failure[] = "\n Nie mozna otworzyc pliku fwrite.bin";
constexpr char write_failure[] = "\n Nie mozna zapisac pliku fwrite.bin";

}  // namespace

std::FILE* start_entry() {
  clrscr();
  std::FILE* file = open_data_file(data_direction::writing);
  if (file == nullptr)
    end_after_key(open_failure);
  return file;
}

void store_people(std::FILE* file, person_record* people, int count) {
  to_file_order(people, count);
  if (std::fwrite(people, record_size, static_cast<std::size_t>(count), file) !=
          static_cast<std::size_t>(count) ||
      std::fflush(file) != 0) {
    close_unwritten_data_file(file);
    end_after_key(write_failure);
  }
}

void close_for_entry(std::FILE* file) {
  if (!close_data_file(file))
    end_after_key(write_failure);
}
