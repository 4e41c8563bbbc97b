// What the programs print on Windows, and the answer drawn again.
//
// The console reports where the answer is after a resize, when it is next
// drawn again: nothing is drawn at the resize itself, and the console keeps
// its rows itself.
#include "console/windows/screen_output.h"

#include <cstdio>

#include "console/answer_place.h"
#include "console/characters.h"
#include "console/line_editor.h"
#include "console/terminal.h"

namespace {

HANDLE output_handle = INVALID_HANDLE_VALUE;
bool output_is_a_console = false;
COORD answer_start = {0, 0};
// The buffer's width when the answer's start was learned, where the answer
// starts in its line, and the most bytes it can hold.
SHORT answer_buffer_width = 0;
int answer_offset = 0;
int answer_capacity = 0;
// What the console shows of the answer: its bytes, and its width by Unicode,
// to find its start again in a line the console reflowed.
int answer_length = 0;
int answer_columns = 0;

// Rows that the answer can reach are made below it first: at the bottom of
// the buffer the console scrolls as the answer wraps, which would move the
// answer away from where it was found to start.
void mark_answer_start() {
  std::fflush(stdout);
  CONSOLE_SCREEN_BUFFER_INFO screen;
  if (!output_is_a_console ||
      !GetConsoleScreenBufferInfo(output_handle, &screen))
    return;
  COORD at = screen.dwCursorPosition;
  int rows = rows_below_answer(answer_capacity, at.X, screen.dwSize.X);
  if (at.Y + rows > screen.dwSize.Y - 1) {
    // Each line end moves the cursor down or scrolls the answer's line up.
    for (int i = 0; i < rows; ++i)
      std::fputs("\n", stdout);
    std::fflush(stdout);
    if (GetConsoleScreenBufferInfo(output_handle, &screen))
      at.Y = static_cast<SHORT>(screen.dwCursorPosition.Y - rows);
    SetConsoleCursorPosition(output_handle, at);
  }
  answer_start = at;
  answer_buffer_width = screen.dwSize.X;
  answer_offset = at.X;
}

// The console knows where the answer started: back there, blank the rows
// that the answer can take, and write the text again, however wide the
// console drew what changed. A console that was resized meanwhile has reflowed
// its lines into the new width, with the cursor just after the answer.
bool redraw_answer(const char* text, int length) {
  std::fflush(stdout);
  CONSOLE_SCREEN_BUFFER_INFO screen;
  if (!output_is_a_console ||
      !GetConsoleScreenBufferInfo(output_handle, &screen))
    return false;
  if (screen.dwSize.X != answer_buffer_width) {
    screen_position end = {screen.dwCursorPosition.Y,
                           screen.dwCursorPosition.X};
    screen_position start;
    if (reflowed_answer_start(end, answer_offset, answer_columns,
                              screen.dwSize.X, &start))
      answer_start = {static_cast<SHORT>(start.column),
                      static_cast<SHORT>(start.row)};
    answer_buffer_width = screen.dwSize.X;
  }
  if (answer_start.Y >= screen.dwSize.Y || answer_start.X >= screen.dwSize.X)
    answer_start = screen.dwCursorPosition;
  // Row by row: Wine's console shows only the first row of a fill that
  // runs over several. As many as an answer from the last column could
  // reach: under Wine, whose console counts the columns of some characters
  // otherwise than the terminal it draws in, a blank of fewer rows leaves
  // the terminal showing part of the answer as it was.
  int rows =
      rows_below_answer(answer_capacity, screen.dwSize.X - 1, screen.dwSize.X);
  COORD row_start = answer_start;
  for (int row = 0; row <= rows && row_start.Y < screen.dwSize.Y; ++row) {
    DWORD written;
    FillConsoleOutputCharacterW(
        output_handle, L' ', static_cast<DWORD>(screen.dwSize.X - row_start.X),
        row_start, &written);
    row_start.X = 0;
    ++row_start.Y;
  }
  SetConsoleCursorPosition(output_handle, answer_start);
  std::fwrite(text, 1, static_cast<std::size_t>(length), stdout);
  std::fflush(stdout);
  return true;
}

void write_text(const char* bytes, int length) {
  if (length <= 0)
    return;
  std::fwrite(bytes, 1, static_cast<std::size_t>(length), stdout);
  std::fflush(stdout);
}

}  // namespace

void start_screen_output(HANDLE output, bool output_console) {
  output_handle = output;
  output_is_a_console = output_console;
}

// The console keeps its own rows, and is asked where the cursor is.
bool show_text(const char* bytes, std::size_t size) {
  bool written = std::fwrite(bytes, 1, size, stdout) == size;
  return std::fflush(stdout) == 0 && written;
}

void clear_terminal() {
  std::fflush(stdout);
  CONSOLE_SCREEN_BUFFER_INFO screen;
  if (!GetConsoleScreenBufferInfo(output_handle, &screen))
    return;
  DWORD cells =
      static_cast<DWORD>(screen.dwSize.X) * static_cast<DWORD>(screen.dwSize.Y);
  COORD home = {0, 0};
  DWORD written;
  FillConsoleOutputCharacterW(output_handle, L' ', cells, home, &written);
  FillConsoleOutputAttribute(output_handle, screen.wAttributes, cells, home,
                             &written);
  SetConsoleCursorPosition(output_handle, home);
}

void echo_key(const char* bytes, int length) {
  write_text(bytes, length);
}

void begin_answer(int capacity) {
  answer_capacity = capacity;
  answer_length = 0;
  answer_columns = 0;
}

void show_answer(const line_shown& shown) {
  bool first = answer_length == 0;
  if (first && shown.length > 0) {
    mark_answer_start();
    write_text(shown.text, shown.length);
  } else if (!first &&
             !(shown.again && redraw_answer(shown.text, shown.length))) {
    // Without a console to draw on, backspaces are all there is.
    for (int i = 0; i < shown.erased_columns; ++i)
      write_text("\b \b", 3);
    write_text(shown.text + shown.unchanged, shown.length - shown.unchanged);
  }
  answer_length = shown.length;
  answer_columns = text_columns(shown.text, shown.length, text_encoding::utf8);
}

void end_answer() {
  answer_length = 0;
}
