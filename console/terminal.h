// What each platform's console code provides to the console routines: the
// terminal (or Windows console) itself, its mode and its keys.
#pragma once

#include <cstddef>

#include "console/line_editor.h"
#include "console/line_reader.h"

// What the console learned of the standard streams when it started.
struct standard_streams {
  bool input;   // standard input is a terminal
  bool output;  // standard output is a terminal
  text_encoding encoding;
  // Standard output goes where someone may wait for a prompt before
  // answering it: a terminal, a pipe or a socket. A file or a device such as
  // /dev/null gets the prompts in large blocks.
  bool output_awaited;
};

// Called once, before any other console action: learns which standard
// streams are terminals and how they encode text, switches an input
// terminal to the programs' mode, and arranges for the terminal's own
// settings to come back on every way out.
standard_streams start_terminal();

// The bytes of standard input when it is not a terminal.
block_source& piped_input();

// The next key from the input terminal. Where the program was stopped and
// continued meanwhile, or the window changed size, the screen has been
// drawn again first.
key read_terminal_key();

// The text of a paste that the input terminal has begun, after a key of
// kind paste: up to its end, as read_pasted_text says.
block_source& pasted_text();

// Comes before every read of keys from the input terminal. From the first
// on, until the terminal is given back, its keys are all the program's:
// Ctrl+S and Ctrl+Q, which may otherwise pause and resume the output, come
// as keys like others, also while the program works between two reads (a
// long paste is read in parts). A listing, written before its one key is
// read, keeps the person's flow control.
void read_flow_control_as_keys();

// Whether a key from the input terminal is waiting, or arrives within
// wait_ms milliseconds.
bool terminal_key_comes(int wait_ms);

// Writes text to standard output, all of it: the output block's text, and
// the answer being typed as show_answer shows it. At a terminal that takes
// cursor controls the text is added to the screen's text first, so that
// the screen can be drawn again. False where not all of it could be
// written.
bool show_text(const char* bytes, std::size_t size);

// Clears the output terminal and homes the cursor, where it can.
void clear_terminal();

// Shows the key that answers a one-key question.
void echo_key(const char* bytes, int length);

// Line input: begins once its prompt has been printed, with an answer of at
// most capacity bytes to follow on the prompt's line; shows the answer as
// the line editor says after each key; and ends. Where the terminal's own
// settings echo nothing, neither the key nor the answer is shown.
void begin_answer(int capacity);
void show_answer(const line_shown& shown);
void end_answer();
