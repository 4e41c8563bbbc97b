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

// Says whether the last cgets found the input already at its end, so that
// it read no line at all, not even an empty one. Only piped input ends so.
bool input_ended();

// Waits for one key without echo and returns its first byte. Returns at once
// when standard output is not a terminal, since there is no screen to hold.
int getch();

// Waits for one key, echoes it and returns its first byte.
int getche();

// How text is encoded, as the console decided when it started, at the first
// of these routines that a program called (or at this one).
text_encoding console_encoding();
