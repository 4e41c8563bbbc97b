// The data file as the entry programs write it. What fails is said, and
// ends the run with status 1: each function that may end it says so by its
// name.
#pragma once

#include "record/person_record.h"

// Clears the screen and, once standard input can bring answers, opens the
// data file for writing, cut to zero length, and returns its descriptor.
// Ends the run at once where no answers can come or where standard output
// or error is the file, after a key where the file cannot be opened.
int start_entry_or_end();

// Writes count people straight to the file, so that a failed write shows
// at once and every person written is in the file. The records are left
// in the file's byte order. Where a write fails, the file is cut back to
// its last whole record and closed, and the run ends after a key.
void store_people_or_end(int file, person_record* people, int count);

// Closes the file. Where the close fails, which may leave the last bytes
// unstored, the file is cut back to its last whole record and the run ends
// as after a failed write: the message, a key at a terminal, status 1.
void close_entry_or_end(int file);
