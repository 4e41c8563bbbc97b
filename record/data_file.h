// The data file, a plain sequence of records: written by one entry run at a
// time, read by any number of listings.
#pragma once

#include <cstdio>

#include "record/person_record.h"

constexpr char data_file_name[] = "fwrite.bin";

enum class data_direction { writing, reading };

// Which of the program's standard output and standard error are the data
// file itself, as a redirect onto it makes them (`stepentry > fwrite.bin`).
// Nothing may be written to those.
struct redirected_streams {
  bool output;
  bool errors;
};

// Opened for reading, the file is a stream; for writing, a descriptor, as
// every write goes straight to it. Neither is there (nullptr, -1) where the
// file could not be opened, or where standard output or error is the file
// (redirected onto it); it is then left as it was found.
struct opened_data_file {
  std::FILE* stream;
  int descriptor;
  redirected_streams redirected;
};

// Opens the data file in binary mode. Only a regular file or a device is
// taken, and without waiting: opening a FIFO would wait for a program at
// its other end. For writing, the file is held by this run alone until it
// is closed (an exclusive lock, which readers never wait for) and cut to
// zero length; a file another entry run holds is left as it is.
opened_data_file open_data_file(data_direction direction);

// Which standard streams are the data file, found by its name: for what
// has to be decided before the file is opened.
redirected_streams streams_redirected_onto_data_file();

// Whether standard input is the data file itself (`stepentry < fwrite.bin`,
// also through a link): an entry run would cut the answers it is about to
// read.
bool input_is_data_file();

// Writes count records, already in the file's byte order, straight to a
// data file opened for writing, so that they are stored once this returns;
// true when all of them were written whole.
bool write_records(int fd, const person_record* records, int count);

// Closes a data file opened for writing; false when the close fails, and
// the file is then cut back to the end of its last whole record.
bool close_data_file(int fd);

// Closes a data file that could not be written in full, cutting it back to
// the end of its last whole record.
void close_unwritten_data_file(int fd);
