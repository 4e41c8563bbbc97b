// Showing stored people, shared by both listing programs.
#pragma once

#include <cstddef>

#include "listing/shown_name.h"
#include "record/person_record.h"

// Room for the longest text of one person: the labels, 24 name bytes, a
// 32-bit age and a height in fixed notation, which can run to 309 digits.
constexpr std::size_t person_text_capacity = 400;

// Formats one person as print_person shows it, the name read in the given
// encoding, and returns the length of the text, which is not terminated.
std::size_t format_person(const person_record& person, text_encoding encoding,
                          char (&text)[person_text_capacity]);

// Prints one person as an empty line followed by its name, age and height
// lines, exactly as printf("\nNazwa: %s\n"), printf("Wiek: %03d\n") and
// printf("Wysokosc: %.2lf\n") would with glibc, whatever the library: a NaN
// shows only its sign (nan, -nan), infinity is inf or -inf. The name is shown
// up to its terminator and never beyond its 24 bytes, with every control
// character of the locale's encoding as "?" (see append_shown_name), so that
// a data file cannot send commands to the terminal; the encoding is the one
// the console decided as it started, which the listers do with clrscr before
// their first person. The text is gathered in the output block, and reaches
// standard output when the block is full or with show_listing.
void print_person(const person_record& person);

// Shows everything printed so far: standard output gets it, flushed. Comes
// before every wait for a key and every message.
void show_listing();

// Ends the listing: shows everything printed so far and says whether all
// that was printed reached standard output.
bool finish_listing();
