// The data file as the entry programs write it. What fails is said, and
// ends the run with status 1.
#pragma once

#include <cstdio>

#include "record/person_record.h"

// Clears the screen and, once standard input can bring answers, opens the
// data file for writing, cut to zero length.
std::FILE* start_entry();

// Writes count people straight to the file, so that a failed write shows
// at once and every person written is in the file. The records are
// left in the file's byte order.
void store_people(std::FILE* file, person_record* people, int count);

// Closes the file. Where the close fails, which may leave the last bytes
// unstored, the file is cut back to its last whole record and the run ends
// as after a failed write: the message, a key at a terminal, status 1.
void close_for_entry(std::FILE* file);
