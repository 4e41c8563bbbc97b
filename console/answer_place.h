// Keeping the answer's start in view, the same on every platform: the rows
// made below it, and finding it again in a line that the Windows console
// reflowed. Nothing here touches a terminal.
#pragma once

// The rows below its first one that an answer of at most capacity bytes can
// reach in a window width columns wide, starting at column (from 0) of its
// row: a byte takes at most one column, and a wide character that does not
// fit at the end of a row leaves that column empty. 0 when the width is
// unknown.
int rows_below_answer(int capacity, int column, int width);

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
