/*
 * Replays the received bytes on a grid of cells and then reads the grid back as text. The main
 * loop takes one control or one character at a time, and each branch must move past what it took.
 * Rows and columns count from 0 here but from 1 in the controls. The row stays on the grid, while
 * the column may stand one past the last cell until the next character wraps.
 */
#include "tests/drawn_screen.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int screen_rows = 24;
constexpr int screen_columns = 80;

struct screen_state {
  std::vector<std::vector<std::string>> cells;  // one character each
  int row = 0;
  int column = 0;
};

// Blanks the cells from from up to, but not including, to. Clamping lets callers pass a column
// past the edge: at column 78, erasing 5 blanks 78 and 79.
void erase(screen_state& screen, int row, int from, int to) {
  for (int column = std::max(from, 0); column < std::min(to, screen_columns);
       ++column)
    screen.cells[row][column].assign(1, ' ');
}

// Keeps the column, since only CR returns it to 0. On row 23 the top row is dropped and a blank
// one added below.
void line_feed(screen_state& screen) {
  if (++screen.row == screen_rows) {
    screen.cells.erase(screen.cells.begin());
    screen.cells.emplace_back(screen_columns, " ");
    screen.row = screen_rows - 1;
  }
}

// A parameter left out and one of 0 both give the fallback, so ESC [ ; 5 H goes to row 0, column
// 4.
int parameter(const std::vector<int>& parameters, std::size_t index,
              int fallback) {
  return index < parameters.size() && parameters[index] > 0 ? parameters[index]
                                                            : fallback;
}

void control_sequence(screen_state& screen, const std::vector<int>& p,
                      char final) {
  int n = parameter(p, 0, 1);
  switch (final) {
    case 'H':
    case 'f':
      screen.row = std::min(parameter(p, 0, 1), screen_rows) - 1;
      screen.column = std::min(parameter(p, 1, 1), screen_columns) - 1;
      break;
    case 'A':
      screen.row = std::max(screen.row - n, 0);
      break;
    case 'B':
      screen.row = std::min(screen.row + n, screen_rows - 1);
      break;
    case 'C':
      screen.column = std::min(screen.column + n, screen_columns - 1);
      break;
    case 'D':
      screen.column = std::max(screen.column - n, 0);
      break;
    case 'G':
      screen.column = std::min(n, screen_columns) - 1;
      break;
    case 'd':
      screen.row = std::min(n, screen_rows) - 1;
      break;
    case 'X':
      erase(screen, screen.row, screen.column, screen.column + n);
      break;
    case 'K': {
      // Read without parameter(), because 0 is a mode of its own here: from the cursor to the end.
      int mode = p.empty() ? 0 : p[0];
      erase(screen, screen.row, mode == 0 ? screen.column : 0,
            mode == 1 ? screen.column + 1 : screen_columns);
      break;
    }
    case 'J': {
      int mode = p.empty() ? 0 : p[0];
      int first = mode == 0 ? screen.row + 1 : 0;
      int last = mode == 1 ? screen.row : screen_rows;
      for (int row = first; row < last; ++row)
        erase(screen, row, 0, screen_columns);
      if (mode == 0)
        erase(screen, screen.row, screen.column, screen_columns);
      if (mode == 1)
        erase(screen, screen.row, 0, screen.column + 1);
      break;
    }
    default:
      break;
  }
}

}  // namespace

std::string drawn_screen(const std::string& bytes) {
  screen_state screen;
  screen.cells.assign(screen_rows,
                      std::vector<std::string>(screen_columns, " "));
  for (std::size_t i = 0; i < bytes.size();) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c == 0x1B && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      std::vector<int> parameters;
      // -1 means no digit since the last separator, which keeps an empty parameter apart from a
      // typed 0 until it is stored.
      int value = -1;
      std::size_t j = i + 2;
      for (; j < bytes.size() && bytes[j] >= 0x20 && bytes[j] <= 0x3F; ++j) {
        if (bytes[j] >= '0' && bytes[j] <= '9') {
          value = (value < 0 ? 0 : value * 10) + (bytes[j] - '0');
        } else if (bytes[j] == ';') {
          parameters.push_back(value < 0 ? 0 : value);
          value = -1;
        }
      }
      if (value >= 0)
        parameters.push_back(value);
      if (j < bytes.size() && bytes[i + 2] != '?')
        control_sequence(screen, parameters, bytes[j]);
      // For a sequence cut off at the end this passes the size, which ends the loop.
      i = j + 1;
    } else if (c == 0x1B && i + 1 < bytes.size() && bytes[i + 1] == ']') {
      // An operating system command, such as a window title.
      std::size_t end = bytes.find_first_of("\a\x1B", i + 2);
      i = end == std::string::npos ? bytes.size()
          : bytes[end] == '\a'     ? end + 1
                                   : end + 2;
    } else if (c == 0x1B) {
      i += 2;
    } else if (c == '\r') {
      screen.column = 0;
      ++i;
    } else if (c == '\n') {
      line_feed(screen);
      ++i;
    } else if (c == '\b') {
      screen.column = std::max(screen.column - 1, 0);
      ++i;
    } else if (c < 0x20 || c == 0x7F) {
      ++i;
    } else {
      std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
      // Wrapping waits for the next character, so a full line followed by CR LF leaves no empty
      // row.
      if (screen.column == screen_columns) {
        screen.column = 0;
        line_feed(screen);
      }
      screen.cells[screen.row][screen.column++] = bytes.substr(i, length);
      i += length;
    }
  }
  std::string text;
  for (const auto& row : screen.cells) {
    std::string line;
    for (const std::string& cell : row)
      line += cell;
    // On a blank row the search gives npos, and adding 1 makes it 0, so the whole line goes.
    line.erase(line.find_last_not_of(' ') + 1);
    text += line + "\n";
  }
  while (text.size() >= 2 && text.ends_with("\n\n"))
    text.pop_back();
  return text == "\n" ? "" : text;
}
