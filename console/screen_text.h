// The text on the screen since it was last cleared: every character there is
// one the program wrote, so after a resize the screen can be drawn again
// whole from it, whatever the terminal did with its rows. Nothing here
// touches a terminal.
#pragma once

#include "console/text_encoding.h"

// The newest text since the clear, lines ended by line breaks; the last line
// is the one the cursor is on. When the room is full, the oldest whole lines
// go first.
struct screen_text {
  char bytes[8192];
  int length;
  int line_start;  // of the last line
  text_encoding encoding;
};

void clear_screen_text(screen_text& screen, text_encoding encoding);

// Adds text the program wrote. Control characters other than the line break
// take no columns and are left out.
void add_screen_text(screen_text& screen, const char* bytes, int length);

// Keeps the first length bytes of the last line.
void cut_last_line(screen_text& screen, int length);

int last_line_length(const screen_text& screen);

// Where the cursor stands after text drawn from the first column of a window
// width columns wide: the row, counted from 0, and the column, which is
// width when the text fills its last row and the cursor waits there to wrap.
// A wide character that does not fit at the end of a row goes to the next.
struct cursor_place {
  int row;
  int column;
};
cursor_place cursor_after_text(const char* bytes, int length, int width,
                               text_encoding encoding);

// The rows a line takes, at least one.
int rows_of_line(const char* bytes, int length, int width,
                 text_encoding encoding);

// The length of the last character of text, 0 for none.
int last_character_length(const char* bytes, int length,
                          text_encoding encoding);

// Where the text to draw again in a window of width by rows starts: the
// oldest whole lines are left out until the rest fit, the last line taking
// at least last_line_rows rows (those its answer can still reach). The last
// line is always drawn.
int first_line_that_fits(const screen_text& screen, int width, int rows,
                         int last_line_rows);
