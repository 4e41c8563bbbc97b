// What the programs print on a terminal on POSIX systems, and the screen
// drawn again.
#pragma once

#include "console/text_encoding.h"

// Learns whether standard output is a terminal that takes cursor controls,
// and returns it.
bool start_screen_output(bool output_is_a_terminal, text_encoding encoding);

// Whether what is typed and pasted is shown: not where the terminal's own
// settings echo nothing, where someone else shows it, or no one.
void show_typed_input(bool shown);

// Draws the screen again, the answer being typed last, after the program
// was stopped and continued, or after the window changed size.
void show_screen_after_stop();
void show_screen_after_resize();

// Whether the cursor is known to stand at the start of a line, as after a
// line break or the clear. Safe to ask in a signal handler.
bool cursor_at_line_start();
