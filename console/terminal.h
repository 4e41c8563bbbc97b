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

// What the platforms share of keeping the answer's start in view.

// The rows below its first one that an answer of at most capacity bytes can
// reach in a window width columns wide, wherever on its row it starts: a
// byte takes at most one column, and a wide character that does not fit at
// the end of a row leaves that column empty. 0 when the width is unknown.
int rows_below_answer(int capacity, int width);

struct screen_position {
  int row;
  int column;
};

// Where an answer starts once the Windows console has reflowed its line
// into rows of a new width, as it does when the window is resized: the
// answer starts offset columns into its line (the prompt's width), is
// columns wide, and the cursor stands just after it, at end. False when end
// does not fit that picture: the console kept its rows as they were, or
// drew the answer another width.
bool reflowed_answer_start(screen_position end, int offset, int columns,
                           int width, screen_position* start);
