// The console routines every program uses: clearing the window, reading an
// edited line, and reading one key with or without echo.
#pragma once

#include "console/text_encoding.h"

// Byte 0 holds the capacity, counting the terminator; byte 1 receives the
// length of the text; the text itself starts at byte 2.
constexpr int line_capacity = 21;
constexpr int line_buffer_size = 24;
using line_buffer = char[line_buffer_size];

// Clears the window and homes the cursor, when standard output is a
// terminal that can do it.
void clrscr();

// Reads one line of at most buffer[0] - 1 bytes into the buffer and returns
// a pointer to its text (byte 2). Typed characters are echoed.
char* cgets(char* buffer);

// Reads a line as cgets does, for the name that starts a new entry. At a
// terminal, Enter on an empty line is ignored, since it most likely followed
// the one-key answer before it or came with a pasted list, and the
// terminal's end-of-file character (Ctrl+D) on an empty line ends the input.
char* cgets_name(char* buffer);

// Says whether the last line input found the input at its end, so that it
// read no line at all, not even an empty one: piped input that ended, or
// the end-of-file character typed on an empty name.
bool reached_end_of_input();

// Waits for one key without echo and returns its first byte, or EOF where
// piped input has ended. Returns at once when standard output is not a
// terminal, since there is no screen to hold.
int getch();

// Waits for one key, echoes it and returns its first byte, or EOF where
// piped input has ended. A terminal that goes away ends the program as a
// hang-up does, so at a terminal a key always comes.
int getche();

// Called by an entry program once the run's last answer was given and what
// it confirmed is stored. Where that answer was a key that getche read at a
// terminal, waits for the keys that follow it closely, up to two seconds,
// and drops them without echo, up to and including an Enter: the rest of a
// word typed as the answer ("nie" and Enter) was meant for the program,
// never for the shell.
void wait_for_rest_of_word();

// How text is encoded, as the console decided when it started, at the first
// of the routines above that a program called; UTF-8 before that. Asks
// nothing of the console, so that a listing of millions, which calls clrscr
// before its first person, takes the encoding decided once.
text_encoding console_encoding();
