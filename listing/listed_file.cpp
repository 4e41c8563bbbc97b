#include "listing/listed_file.h"

#include "console/failure.h"
#include "record/data_file.h"

namespace {

constexpr char open_failure[] = "Nie mozna otworzyc pliku o nazwie fwrite.bin";

}  // namespace

std::FILE* open_for_listing() {
  opened_data_file opened = open_data_file(data_direction::reading);
  if (opened.redirected.output || opened.redirected.errors)
    end_at_once(open_failure, opened.redirected.output,
                opened.redirected.errors);
  if (opened.stream == nullptr)
    end_after_key(open_failure);
  return opened.stream;
}
