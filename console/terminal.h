// What each platform's console code provides to the console routines: the
// terminal (or Windows console) itself, its mode and its keys.
#pragma once

#include "console/input.h"

struct terminal_use {
  bool input;   // standard input is a terminal
  bool output;  // standard output is a terminal
  text_encoding encoding;
};

// Called once, before any other console action: learns which standard
// streams are terminals and how they encode text, switches an input
// terminal to the programs' mode, and arranges for the terminal's own
// settings to come back on every way out.
terminal_use start_terminal();

// The bytes of standard input when it is not a terminal.
byte_source& piped_input();

// The next key from the input terminal. May be key_kind::resumed when the
// program was stopped and continued meanwhile.
key read_terminal_key();

// Clears the output terminal and homes the cursor, where it can.
void clear_terminal();

// Remembers that the answer being typed starts where the cursor is now.
void mark_answer_start();

// Shows the answer again whole, as text now holds it: after its last
// character was taken away (erased_columns wide by Unicode, though a
// terminal may have drawn it otherwise), or after the echo, the last bytes
// of text, joined the character before it. Where the screen cannot be
// redrawn, the erased columns are backspaced over and the echo is added.
void show_answer_again(const char* text, int length, int erased_columns,
                       const char* echo, int echo_length);
