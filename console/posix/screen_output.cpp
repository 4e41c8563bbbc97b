// What the programs print on a terminal on POSIX systems, and the screen
// drawn again.
//
// An answer is shown again from where it starts, a place the terminal keeps
// (the saved cursor). Rows are made below it first, so that the answer
// never scrolls away from it at the bottom of the window.
//
// Every program clears the screen first, so every character on it is one
// the program wrote. Every text the programs print after it reaches the
// terminal through show_text here, all but the line end as the program
// ends, which nothing draws again; the text since the clear is kept. When
// the window changes size, or the program is continued after Ctrl+Z, the
// window is cleared and that text drawn again, as much of it as fits, the
// answer being typed last: whatever the terminal did with its rows
// (reflowed them, cut them, pushed them into its scrollback) is drawn over,
// in every terminal alike. The console's own controls are not part of that
// text.
#include "console/posix/screen_output.h"

#include <errno.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/answer_place.h"
#include "console/screen_text.h"
#include "console/terminal.h"

namespace {

// The output terminal takes cursor controls: it is not a dumb one. Then
// the screen's text is kept, whatever the input.
bool cursor_controls = false;

// What is typed and pasted is shown: the keys' echo and the answer.
bool typed_input_shown = true;

// The screen's text since the clear, the answer being typed included.
screen_text screen;
// Whether the cursor stands at the start of a line, as the screen's text
// knows: kept up to date as output is written, for the handlers of the
// signals that end the program.
volatile sig_atomic_t at_line_start = 0;

void note_line_start() {
  at_line_start = cursor_controls && last_line_length(screen) == 0;
}

// The answer being typed: whether one is, how many bytes of its line are
// its prompt, and the most bytes it can hold. Where the prompt fills its
// last row, the cursor waits at the row's end, and a terminal that moves it
// from there forgets the wait: the answer is then drawn from the prompt's
// last character on, tail_length bytes.
struct answer_line {
  bool active;
  int prompt_length;
  int capacity;
  int tail_length;
  // What the screen shows of it, to draw it again.
  char text[256];
  int length;
};
answer_line answer = {};

bool is_dumb_terminal() {
  const char* term = std::getenv("TERM");
  return term != nullptr && std::strcmp(term, "dumb") == 0;
}

struct window_size {
  int columns;
  int rows;
};

// 0 for what is not known.
window_size terminal_size() {
  winsize size;
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0)
    return window_size{0, 0};
  return window_size{size.ws_col, size.ws_row};
}

ssize_t write_all(const char* bytes, std::size_t size) {
  at_line_start = 0;
  std::size_t written = 0;
  while (written < size) {
    ssize_t count = write(STDOUT_FILENO, bytes + written, size - written);
    if (count < 0 && errno == EINTR)
      continue;
    if (count <= 0)
      return written > 0 ? static_cast<ssize_t>(written) : -1;
    written += static_cast<std::size_t>(count);
  }
  return static_cast<ssize_t>(size);
}

// The console's own writes: controls, and text drawn again, which the
// screen's text already holds. Collected whole, so that the terminal gets
// them in one write, after what the program printed before them.
struct control_bytes {
  char bytes[sizeof screen.bytes + 256];
  int length;
};
control_bytes controls;

void add_controls(const char* bytes, int length) {
  int room = static_cast<int>(sizeof controls.bytes) - controls.length;
  if (length > room)
    length = room;
  std::memcpy(controls.bytes + controls.length, bytes,
              static_cast<std::size_t>(length));
  controls.length += length;
}

void add_controls(const char* text) {
  add_controls(text, static_cast<int>(std::strlen(text)));
}

void add_number_controls(const char* format, int number) {
  char text[32];
  std::snprintf(text, sizeof text, format, number);
  add_controls(text);
}

void write_controls() {
  write_all(controls.bytes, static_cast<std::size_t>(controls.length));
  controls.length = 0;
  note_line_start();
}

const char* answer_line_text() {
  return screen.bytes + screen.line_start;
}

// The column where the answer is drawn from, the prompt's tail included, in
// a window width columns wide.
int answer_start_column(int width) {
  if (width <= 0)
    return 0;
  return cursor_after_text(answer_line_text(),
                           answer.prompt_length - answer.tail_length, width,
                           screen.encoding)
      .column;
}

// The rows below its start that the answer being typed can reach.
int answer_rows_below(int width) {
  return rows_below_answer(answer.capacity + answer.tail_length,
                           answer_start_column(width), width);
}

// Makes the rows below the cursor that the answer can reach, scrolling the
// screen where they are not there yet: index down keeps the column, and the
// cursor goes back up to where it was.
void make_rows_below(int width) {
  int rows = answer_rows_below(width);
  if (rows == 0)
    return;
  for (int i = 0; i < rows; ++i)
    add_controls("\033D");
  add_number_controls("\033[%dA", rows);
}

// The bytes at the prompt's end that are drawn with the answer in a window
// width columns wide: its last character where it fills its last row.
int prompt_tail_length(int width) {
  // A terminal that reports no size has a width that is not known, never
  // one of 0 columns that every prompt fills.
  if (width <= 0)
    return 0;
  cursor_place end = cursor_after_text(answer_line_text(), answer.prompt_length,
                                       width, screen.encoding);
  if (answer.prompt_length == 0 || end.column != width)
    return 0;
  return last_character_length(answer_line_text(), answer.prompt_length,
                               screen.encoding);
}

// With the cursor where the prompt's tail starts: makes the rows below that
// the answer can reach, saves the cursor there and draws the tail again.
void save_answer_start(int width) {
  make_rows_below(width);
  add_controls("\0337");
  add_controls(answer_line_text() + answer.prompt_length - answer.tail_length,
               answer.tail_length);
}

// Clears the window and draws the screen's text again, as much as fits,
// with the rows kept free that the answer being typed can still reach. The
// answer's start is saved again where with_answer_start says so.
void draw_screen_again(bool with_answer_start) {
  window_size size = terminal_size();
  int last_line_rows = 0;
  if (answer.active) {
    answer.tail_length = prompt_tail_length(size.columns);
    last_line_rows = rows_of_line(answer_line_text(), answer.prompt_length,
                                  size.columns, screen.encoding) +
                     answer_rows_below(size.columns);
  }
  int start =
      first_line_that_fits(screen, size.columns, size.rows, last_line_rows);
  // Erased from the second row down, then the first row, rather than
  // cleared whole: tmux and VTE keep what a clear from the top erases in
  // their scrollback, a copy of the screen for every resize.
  add_controls("\033[2H\033[J\033[H\033[K");
  add_controls(screen.bytes + start, screen.line_start - start);
  if (answer.active && with_answer_start) {
    add_controls(answer_line_text(), answer.prompt_length - answer.tail_length);
    save_answer_start(size.columns);
    add_controls(answer_line_text() + answer.prompt_length,
                 last_line_length(screen) - answer.prompt_length);
  } else {
    add_controls(answer_line_text(), last_line_length(screen));
  }
  write_controls();
}

void write_text(const char* bytes, int length) {
  if (length > 0)
    show_text(bytes, static_cast<std::size_t>(length));
}

void keep_answer(const char* text, int length) {
  std::memcpy(answer.text, text, static_cast<std::size_t>(length));
  answer.length = length;
}

// The cursor stands just after the prompt. Where the prompt fills its last
// row, it goes back to the prompt's last character, which is drawn again
// once the rows below are made.
void mark_answer_start() {
  if (!cursor_controls)
    return;
  int width = terminal_size().columns;
  answer.tail_length = prompt_tail_length(width);
  if (answer.tail_length > 0) {
    cursor_place end = cursor_after_text(
        answer_line_text() + answer.prompt_length - answer.tail_length,
        answer.tail_length, width, screen.encoding);
    add_number_controls("\033[%dG", width - end.column + 1);
  }
  save_answer_start(width);
  write_controls();
}

// Writes the answer again from where it starts on the screen, clearing
// what was there. Terminals disagree on how wide some characters are (emoji
// above all), so counting columns back could leave debris or eat the
// prompt; drawing the text afresh cannot. False where the screen cannot be
// drawn again (a dumb terminal, output that is not a terminal).
bool redraw_answer(const char* text, int length) {
  if (!cursor_controls)
    return false;
  // Back to the saved cursor, and clear to the end of the screen.
  add_controls("\0338\033[J");
  add_controls(answer_line_text() + answer.prompt_length - answer.tail_length,
               answer.tail_length);
  add_controls(text, length);
  write_controls();
  cut_last_line(screen, answer.prompt_length);
  add_screen_text(screen, text, length);
  note_line_start();
  return true;
}

// The prompt of the answer, and the screen before it, drawn again after the
// program was stopped and continued; the answer so far follows.
void show_prompt_again() {
  if (!cursor_controls)
    return;
  cut_last_line(screen, answer.prompt_length);
  draw_screen_again(false);
}

// While no answer is typed: what the program had on the screen.
void show_screen_again() {
  if (cursor_controls)
    draw_screen_again(false);
}

void redraw_after_resize() {
  if (cursor_controls)
    draw_screen_again(true);
}

}  // namespace

bool start_screen_output(bool output_is_a_terminal, text_encoding encoding) {
  clear_screen_text(screen, encoding);
  cursor_controls = output_is_a_terminal && !is_dumb_terminal();
  return cursor_controls;
}

// A write of more than the screen's text holds keeps its newest part.
bool show_text(const char* bytes, std::size_t size) {
  if (cursor_controls)
    add_screen_text(screen, bytes, static_cast<int>(size));
  bool written = write_all(bytes, size) == static_cast<ssize_t>(size);
  note_line_start();
  return written;
}

bool cursor_at_line_start() {
  return at_line_start != 0;
}

void clear_terminal() {
  if (!cursor_controls)
    return;
  clear_screen_text(screen, screen.encoding);
  add_controls("\033[H\033[2J");
  write_controls();
}

void show_typed_input(bool shown) {
  typed_input_shown = shown;
}

void echo_key(const char* bytes, int length) {
  if (typed_input_shown)
    write_text(bytes, length);
}

void begin_answer(int capacity) {
  answer.active = true;
  answer.prompt_length = last_line_length(screen);
  answer.capacity = capacity;
  answer.tail_length = 0;
  answer.length = 0;
}

void show_answer(const line_shown& shown) {
  if (!typed_input_shown)
    return;
  bool first = answer.length == 0;
  keep_answer(shown.text, shown.length);
  if (first) {
    if (shown.length > 0) {
      mark_answer_start();
      write_text(shown.text, shown.length);
    }
    return;
  }
  if (shown.again && redraw_answer(shown.text, shown.length))
    return;
  // Without a redraw, backspaces by Unicode's width are all there is.
  for (int i = 0; i < shown.erased_columns; ++i)
    write_text("\b \b", 3);
  write_text(shown.text + shown.unchanged, shown.length - shown.unchanged);
}

void end_answer() {
  answer.active = false;
}

// The answer follows the prompt drawn again with the rest of the screen.
void show_screen_after_stop() {
  if (!answer.active) {
    show_screen_again();
    return;
  }
  show_prompt_again();
  mark_answer_start();
  write_text(answer.text, answer.length);
}

void show_screen_after_resize() {
  if (answer.active)
    redraw_after_resize();
  else
    show_screen_again();
}
