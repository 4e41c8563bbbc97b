// The data file, a plain sequence of records: written by one entry run at a
// time, read by any number of listings.
#pragma once

#include <cstdio>

constexpr char data_file_name[] = "fwrite.bin";

enum class data_direction { writing, reading };

// Opens the data file in binary mode, or returns nullptr. For writing, the
// file is held by this run alone until it is closed (an exclusive lock,
// which readers never wait for) and cut to zero length; a file another
// entry run holds is left as it is.
std::FILE* open_data_file(data_direction direction);

// Closes a data file opened for writing, as fclose does; false when the
// close fails, and the file is then cut back to the end of its last whole
// record.
bool close_data_file(std::FILE* stream);

// Closes a data file that could not be written in full, cutting it back to
// the end of its last whole record.
void close_unwritten_data_file(std::FILE* stream);
