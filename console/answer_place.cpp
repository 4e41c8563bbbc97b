#include "console/answer_place.h"

int rows_below_answer(int capacity, int column, int width) {
  if (width <= 0 || capacity <= 1)
    return 0;
  if (width == 1)
    return capacity - 1;
  if (column >= width)
    column = width - 1;
  // A character goes on to the next row only once a row holds at least all
  // its columns but the last, and it needs a column more than that row has
  // left: its bytes, and those before it, are more than the row's columns.
  // So the first row takes more than width - column bytes to pass, and
  // each row after it at least width - 1 more.
  int first_row = width - column;
  if (capacity <= first_row)
    return 0;
  return (capacity - first_row - 1) / (width - 1) + 1;
}

bool reflowed_answer_start(screen_position end, int offset, int columns,
                           int width, screen_position* start) {
  if (width <= 0 || offset < 0)
    return false;
  int end_offset = offset + columns;
  int rows_back = end_offset / width - offset / width;
  if (end.column != end_offset % width) {
    // An answer that fills its last row leaves the cursor on that row's
    // last column, waiting to wrap.
    if (columns == 0 || end_offset % width != 0 || end.column != width - 1)
      return false;
    --rows_back;
  }
  if (end.row < rows_back)
    return false;
  start->row = end.row - rows_back;
  start->column = offset % width;
  return true;
}
