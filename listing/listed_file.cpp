#include "listing/listed_file.h"

#include "console/failure.h"
#include "record/data_file.h"

std::FILE* open_for_listing() {
  std::FILE* file = open_data_file(data_direction::reading);
  if (file == nullptr)
    end_after_key("Nie mozna otworzyc pliku o nazwie fwrite.bin");
  return file;
}
