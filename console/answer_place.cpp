#include "console/answer_place.h"

int rows_below_answer(int capacity, int width) {
  if (width <= 0 || capacity <= 1)
    return 0;
  if (width == 1)
    return capacity - 1;
  // From the last column of its first row, each row below adds at least
  // width - 1 columns.
  return (capacity - 1 + width - 2) / (width - 1);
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
