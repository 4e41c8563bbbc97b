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

// Writes the answer again from where it starts on the screen, clearing
// what was there. Terminals disagree on how wide some characters are (emoji
// above all), so counting columns back could leave debris or eat the
// prompt; drawing the text afresh cannot. Returns false where the screen cannot
// be redrawn (a dumb terminal, output that is not a terminal).
bool redraw_answer(const char* text, int length);
