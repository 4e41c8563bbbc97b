#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

#include "console/console.h"
#include "record/person_record.h"

namespace {

[[noreturn]] void fail(const char* message) {
  std::printf("%s", message);
  getch();
  std::exit(1);
}

// fopen succeeds on a directory on some systems; a directory never holds
// records.
bool is_directory(std::FILE* stream) {
  struct stat status;
  return fstat(fileno(stream), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

std::FILE* open_data_file(data_direction direction) {
  if (direction == data_direction::writing) {
    std::FILE* stream = std::fopen(data_file_name, "wb");
    if (stream == nullptr)
      fail("\n Nie mozna otworzyc pliku fwrite.bin");
    return stream;
  }
  std::FILE* stream = std::fopen(data_file_name, "rb");
  if (stream != nullptr && is_directory(stream)) {
    std::fclose(stream);
    stream = nullptr;
  }
  if (stream == nullptr)
    fail("Nie mozna otworzyc pliku o nazwie fwrite.bin");
  return stream;
}

void report_write_failure(std::FILE* stream) {
  if (stream != nullptr)
    std::fclose(stream);
  fail("\n Nie mozna zapisac pliku fwrite.bin");
}
