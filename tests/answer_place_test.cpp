// Keeping an answer's start in view: the rows made below it, and finding it
// again in a line that the Windows console reflowed.
#include "console/answer_place.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The rows below its first one that text takes when a terminal draws it
// from column start of a window width columns wide: 'a' is one column, 'W'
// two, and a wide character that does not fit at the end of a row goes to
// the next one.
int rows_taken(const std::string& text, int start, int width) {
  int row = 0;
  int column = start;
  for (char c : text) {
    int cells = c == 'W' ? 2 : 1;
    if (column + cells > width) {
      ++row;
      column = 0;
    }
    column += cells;
  }
  return row;
}

TEST(AnswerPlace, RowsMadeBelowHoldAnyAnswerFromAnyColumn) {
  // Twenty bytes: of one-column characters, and of two-column characters of
  // three bytes each, in the orders that waste the most columns.
  const std::string answers[] = {std::string(20, 'a'), "WWWWWWaa", "aaWWWWWW",
                                 "aWaWaWaWaW"};
  for (int width = 2; width <= 100; ++width)
    for (int start = 0; start < width; ++start)
      for (const std::string& answer : answers)
        EXPECT_LE(rows_taken(answer, start, width),
                  rows_below_answer(20, start, width))
            << answer << " from column " << start << " of " << width;
}

// Rows are kept only where the answer can reach them from where it starts:
// none for a name after its prompt in 80 columns.
TEST(AnswerPlace, RowsMadeBelow) {
  struct case_ {
    int column;
    int width;
    int rows;
  } cases[] = {
      {0, 0, 0},  // a width that is not known
      {13, 80, 0}, {60, 80, 0}, {61, 80, 1}, {79, 80, 1}, {199, 200, 1},
      {0, 20, 0},  {1, 20, 1},  {19, 20, 1}, {0, 19, 1},  {18, 19, 2},
      {0, 10, 2},  {9, 10, 3},  {0, 1, 19},
  };
  for (const case_& c : cases)
    EXPECT_EQ(rows_below_answer(20, c.column, c.width), c.rows)
        << c.column << " of " << c.width;
}

TEST(AnswerPlace, StartInAReflowedLine) {
  struct case_ {
    const char* what;
    screen_position end;
    int offset, columns, width;
    bool found;
    screen_position start;
  } cases[] = {
      // "Podaj nazwe: abcdefghijklmnop" narrowed from 80 columns to 20.
      {"narrowed", {3, 9}, 13, 16, 20, true, {2, 13}},
      {"widened", {2, 29}, 13, 16, 80, true, {2, 13}},
      {"narrower than the prompt", {5, 9}, 13, 16, 10, true, {4, 3}},
      {"cursor waiting at the end of a full row",
       {4, 19},
       13,
       7,
       20,
       true,
       {4, 13}},
      {"cursor on the row after a full one", {5, 0}, 13, 7, 20, true, {4, 13}},
      // A console that kept its rows holds the cursor at the last column.
      {"rows kept as they were", {3, 19}, 13, 16, 20, false, {}},
      {"start scrolled off the top", {0, 9}, 13, 16, 20, false, {}},
      {"start not known", {3, 9}, -1, 16, 20, false, {}},
  };
  for (const case_& c : cases) {
    screen_position start{-1, -1};
    bool found =
        reflowed_answer_start(c.end, c.offset, c.columns, c.width, &start);
    EXPECT_EQ(found, c.found) << c.what;
    if (found && c.found) {
      EXPECT_EQ(start.row, c.start.row) << c.what;
      EXPECT_EQ(start.column, c.start.column) << c.what;
    }
  }
}

}  // namespace
