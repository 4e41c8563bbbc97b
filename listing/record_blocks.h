// The data file read a block of whole records at a time, straight into the
// lister's records: a file of millions of people costs one read call per
// block instead of a library call per person.
#pragma once

#include "record/person_record.h"

// How far reading has come: the descriptor, and the bytes of a record that
// the last block cut, kept for the next.
struct record_blocks {
  int fd;
  int kept_at;
  int kept;
};

record_blocks start_record_blocks(int fd);

// Reads the next whole records into records, which has room for capacity of
// them and holds the last block's: the part of a record that block ended
// with comes first. Returns how many, or 0 at the end of the file and at a
// read error, which ends the listing alike; a partial record at the end is
// never counted. An interrupted read is resumed.
int read_records(record_blocks& blocks, person_record* records, int capacity);
