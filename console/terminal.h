// What each platform's console code provides to the console routines: the
// terminal (or Windows console) itself, its mode and its keys.
#pragma once

#include "console/input.h"

struct terminal_use {
  bool input;   // standard input is a terminal
  bool output;  // standard output is a terminal
  text_encoding encoding;
  // Standard output goes where someone may wait for a prompt before
  // answering it: a terminal, a pipe or a socket. A file or a device such as
  // /dev/null gets the prompts in large blocks.
  bool output_awaited;
  // Standard output is a stream of the console's own, which keeps the
  // screen's text so as to draw it again.
  bool output_followed;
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

// Called as line input starts, after its prompt has been printed: an answer
// of at most capacity bytes follows the text of the line so far.
void begin_answer(int capacity);

// Remembers that the answer being typed starts where the cursor is now. An
// answer of at most capacity bytes gets the rows it can reach below first,
// so that writing it never scrolls the screen away from where it starts.
void mark_answer_start(int capacity);

// Writes the answer again from where it starts on the screen, clearing
// what was there. Terminals disagree on how wide some characters are (emoji
// above all), so counting columns back could leave debris or eat the
// prompt; drawing the text afresh cannot. shown_columns is the width by
// Unicode of what the screen shows of the answer before the redraw, for
// the Windows console to find the start again in the line it reflowed
// after the window changed size.
// Returns false where the screen cannot be redrawn (a dumb terminal, output
// that is not a terminal).
bool redraw_answer(const char* text, int length, int shown_columns);

// Called as line input ends.
void end_answer();

// After the window changed size: draws the answer again at once, with its
// prompt, where the terminal can show it whole.
void redraw_after_resize(const char* text, int length, int shown_columns);

// Shows the prompt of the answer again, after the program was stopped and
// continued, where it is known; the answer so far follows it.
void show_prompt_again();

// Shows again what the program had on the screen, after the program was
// stopped and continued, or after the window changed size, while a single
// key is awaited.
void show_screen_again();
