/*
 * Opens the data file for reading and leaves it to opened_or_end to return the stream or end with
 * the message.
 */
#include "listing/listed_file.h"

#include "program/failure.h"
#include "record/data_file.h"

namespace {

constexpr char open_failure[] = "Nie mozna otworzyc pliku o nazwie fwrite.bin";

}  // namespace

std::FILE* open_for_listing() {
  opened_data_file opened = open_data_file(data_direction::reading);
  return opened_or_end(opened.stream, opened.redirected.output,
                       opened.redirected.errors, open_failure);
}
