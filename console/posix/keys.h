// The keys of the terminal on POSIX systems.
#pragma once

#include "console/key_reader.h"
#include "console/text_encoding.h"

// The keys of the input terminal are read in this encoding, with these
// line-editing characters.
void start_keys(text_encoding encoding, editing_characters editing);

// A continue after Ctrl+Z, and where resizes is true a change of the
// window's size, wake the wait for a key, and the screen is drawn again
// before the next key comes.
void watch_wakes(bool resizes);

// As the program ends, reads the rest of a paste under way, which the
// terminal may still be sending: none of it is left for the shell.
void finish_paste();
