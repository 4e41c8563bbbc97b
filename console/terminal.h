// What each platform's console code provides to the console routines: the
// terminal (or Windows console) itself, its mode and its keys.
#pragma once

#include "console/input.h"

struct terminal_use {
  bool input;   // standard input is a terminal
  bool output;  // standard output is a terminal
};

// Called once, before any other console action: learns which standard
// streams are terminals, switches an input terminal to the programs' mode,
// and arranges for the terminal's own settings to come back on every way
// out.
terminal_use start_terminal();

// The next key from the input terminal. May be key_kind::resumed when the
// program was stopped and continued meanwhile.
key read_terminal_key();

// Clears the output terminal and homes the cursor, where it can.
void clear_terminal();
