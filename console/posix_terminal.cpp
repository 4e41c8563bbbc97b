// The terminal on POSIX systems, with termios and poll.
//
// On a terminal, input runs in a mode without line buffering and without
// echo; the routines echo what they accept. The terminal's own settings come
// back on every way out: a normal end, exit, the terminating signals, and
// Ctrl+Z, after which the program's mode returns when it is continued.
//
// An answer is shown again from where it starts, a place the terminal keeps
// (the saved cursor). Rows are made below it first, so that the answer
// never scrolls away from it at the bottom of the window.
//
// Every program clears the screen first, so every character on it is one
// the program wrote. What the programs print on a terminal passes through a
// stream of this file's own on its way out, and the text since the clear is
// kept. When the window changes size, or the program is continued after
// Ctrl+Z, the window is cleared and that text drawn again, as much of it as
// fits, the answer being typed last: whatever the terminal did with its
// rows (reflowed them, cut them, pushed them into its scrollback) is drawn
// over, in every terminal alike. The console's own controls are not part of
// that text.
//
// Text is encoded as the locale's LC_CTYPE says; only LC_CTYPE is taken
// from the environment, so numbers are still read with a point.
#include <errno.h>
#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/answer_place.h"
#include "console/input.h"
#include "console/screen_text.h"
#include "console/terminal.h"

namespace {

// The state that restoring the terminal from a signal handler needs.
termios terminal_settings;
volatile sig_atomic_t program_mode_active = 0;
volatile sig_atomic_t continued = 0;
bool output_is_a_terminal = false;
// The output terminal takes cursor controls: it is not a dumb one.
bool cursor_controls = false;
text_encoding encoding = text_encoding::utf8;
volatile sig_atomic_t resized = 0;
// Written to when the window changes size, to wake the wait for a key.
int resize_pipe[2] = {-1, -1};
// The programs' output passes through a stream of this file's own.
bool following_output = false;

// The screen's text since the clear, the answer being typed included.
screen_text screen;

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
};
answer_line answer = {false, 0, 0, 0};

void enter_program_mode() {
  if (tcgetattr(STDIN_FILENO, &terminal_settings) != 0)
    return;
  termios program_settings = terminal_settings;
  program_settings.c_lflag &= ~(ICANON | ECHO | IEXTEN);
  program_settings.c_cc[VMIN] = 1;
  program_settings.c_cc[VTIME] = 0;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &program_settings) == 0)
    program_mode_active = 1;
}

void leave_program_mode() {
  if (program_mode_active) {
    tcsetattr(STDIN_FILENO, TCSANOW, &terminal_settings);
    program_mode_active = 0;
  }
}

// The shell's prompt after a program should start a line of its own, and
// the programs often end just after a prompt or an echoed key.
void end_screen_line() {
  if (output_is_a_terminal && write(STDOUT_FILENO, "\n", 1) != 1) {
    // Nothing more can be done for a screen that takes no output.
  }
}

void install(int signal_number, void (*handler)(int), int flags = 0) {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, nullptr);
}

void on_resize(int) {
  int saved_errno = errno;
  resized = 1;
  if (write(resize_pipe[1], "", 1) < 0) {
    // Full: a wake is already waiting.
  }
  errno = saved_errno;
}

void on_terminating_signal(int signal_number) {
  leave_program_mode();
  end_screen_line();
  // Die of the same signal, so that the exit status shows it. It is blocked
  // here and arrives as soon as the handler returns.
  install(signal_number, SIG_DFL);
  raise(signal_number);
}

void on_stop_signal(int) {
  int saved_errno = errno;
  leave_program_mode();
  install(SIGTSTP, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  raise(SIGTSTP);
  // Here the program has been continued.
  sigprocmask(SIG_BLOCK, &stop, nullptr);
  install(SIGTSTP, on_stop_signal);
  enter_program_mode();
  continued = 1;
  errno = saved_errno;
}

void install_unless_ignored(int signal_number, void (*handler)(int)) {
  struct sigaction current;
  if (sigaction(signal_number, nullptr, &current) == 0 &&
      current.sa_handler == SIG_IGN)
    return;
  install(signal_number, handler);
}

void finish_terminal() {
  std::fflush(stdout);
  end_screen_line();
  leave_program_mode();
}

// Key bytes from the terminal, read one at a time so that no byte of a later
// key is taken from the shell.
class terminal_source : public byte_source {
 public:
  int next_byte(int wait_ms) override {
    for (;;) {
      if (continued) {
        continued = 0;
        return resumed;
      }
      // Only between keys: the bytes of one key are read whole.
      bool between_keys = wait_ms == wait_forever;
      if (between_keys && resized)
        return window_changed;
      pollfd waits[2] = {{STDIN_FILENO, POLLIN, 0},
                         {resize_pipe[0], POLLIN, 0}};
      int ready = poll(waits, between_keys ? 2 : 1, wait_ms);
      if (ready < 0 && errno == EINTR)
        continue;
      if (ready == 0)
        return no_byte;
      if (between_keys && waits[1].revents != 0) {
        char wakes[16];
        while (read(resize_pipe[0], wakes, sizeof wakes) > 0) {
        }
        continue;
      }
      unsigned char byte;
      ssize_t count = read(STDIN_FILENO, &byte, 1);
      if (count == 1)
        return byte;
      if (count < 0 && (errno == EINTR || errno == EAGAIN))
        continue;
      return end_of_input;
    }
  }
};

key_reader& terminal_keys() {
  static terminal_source terminal;
  static key_reader reader = make_key_reader(terminal, encoding);
  return reader;
}

class piped_source : public byte_source {
 public:
  int next_byte(int) override {
    int byte = std::getchar();
    return byte == EOF ? end_of_input : byte;
  }
};

// The name of the character type locale, as setlocale(LC_CTYPE, "") finds
// it in the environment; empty when nothing is set.
const char* ctype_locale_name() {
  static const char* const variables[] = {"LC_ALL", "LC_CTYPE", "LANG"};
  for (const char* variable : variables) {
    const char* name = std::getenv(variable);
    if (name != nullptr && name[0] != '\0')
      return name;
  }
  return "";
}

// Whether the name alone says UTF-8 or the C locale: "", "C", "POSIX",
// "C.UTF-8", "pl_PL.utf8", "sr_RS.UTF-8@latin".
bool names_utf8_or_c(const char* name) {
  if (name[0] == '\0' || std::strcmp(name, "C") == 0 ||
      std::strcmp(name, "POSIX") == 0)
    return true;
  const char* codeset = std::strchr(name, '.');
  if (codeset == nullptr)
    return false;
  char letters[8];
  int count = 0;
  for (const char* c = codeset + 1; *c != '\0' && *c != '@'; ++c) {
    if (*c == '-')
      continue;
    if (count == static_cast<int>(sizeof letters) - 1)
      return false;
    letters[count++] = static_cast<char>(*c | 0x20);  // ASCII lowercase
  }
  letters[count] = '\0';
  return std::strcmp(letters, "utf8") == 0;
}

// UTF-8 when the locale's codeset is, and also in the C locale, since that
// is what terminals send today when nothing is set; the locale's codeset
// otherwise. A name that says UTF-8 or C is taken at its word, so that the
// common case loads no locale files at start-up.
text_encoding locale_encoding() {
  if (names_utf8_or_c(ctype_locale_name()))
    return text_encoding::utf8;
  const char* locale = setlocale(LC_CTYPE, "");
  if (locale == nullptr || std::strcmp(locale, "C") == 0 ||
      std::strcmp(locale, "POSIX") == 0)
    return text_encoding::utf8;
  const char* codeset = nl_langinfo(CODESET);
  if (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0)
    return text_encoding::utf8;
  return text_encoding::locale;
}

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

// What the programs print is kept as the screen's text on its way out.
ssize_t write_output(const char* bytes, std::size_t size) {
  add_screen_text(screen, bytes, static_cast<int>(size));
  return write_all(bytes, size);
}

// Standard output becomes a stream that writes through write_output, where
// the C library can make one; elsewhere prompts stay unknown.
#if defined(__GLIBC__)
ssize_t write_cookie(void*, const char* bytes, std::size_t size) {
  return write_output(bytes, size);
}

void follow_standard_output() {
  cookie_io_functions_t functions = {nullptr, write_cookie, nullptr, nullptr};
  if (std::FILE* stream = fopencookie(nullptr, "w", functions)) {
    stdout = stream;
    following_output = true;
  }
}
#elif defined(__APPLE__) || defined(__FreeBSD__) || defined(__OpenBSD__) || \
    defined(__NetBSD__)
int write_cookie(void*, const char* bytes, int size) {
  return static_cast<int>(write_output(bytes, static_cast<std::size_t>(size)));
}

void follow_standard_output() {
  if (std::FILE* stream =
          funopen(nullptr, nullptr, write_cookie, nullptr, nullptr)) {
    stdout = stream;
    following_output = true;
  }
}
#else
void follow_standard_output() {}
#endif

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
  std::fflush(stdout);
  write_all(controls.bytes, static_cast<std::size_t>(controls.length));
  controls.length = 0;
}

// Makes the rows below the cursor that an answer can reach, scrolling the
// screen where they are not there yet: index down keeps the column, and the
// cursor goes back up to where it was.
void make_rows_below(int capacity, int width) {
  int rows = rows_below_answer(capacity, width);
  if (rows == 0)
    return;
  for (int i = 0; i < rows; ++i)
    add_controls("\033D");
  add_number_controls("\033[%dA", rows);
}

const char* answer_line_text() {
  return screen.bytes + screen.line_start;
}

// The bytes at the prompt's end that are drawn with the answer in a window
// width columns wide: its last character where it fills its last row.
int prompt_tail_length(int width) {
  text_end end = end_of_text(answer_line_text(), answer.prompt_length, width,
                             screen.encoding);
  if (answer.prompt_length == 0 || end.column != width)
    return 0;
  return last_character_length(answer_line_text(), answer.prompt_length,
                               screen.encoding);
}

// With the cursor where the prompt's tail starts: makes the rows below that
// the answer can reach, saves the cursor there and draws the tail again.
void save_answer_start(int width) {
  make_rows_below(answer.capacity + answer.tail_length, width);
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
    last_line_rows =
        rows_of_line(answer_line_text(), answer.prompt_length, size.columns,
                     screen.encoding) +
        rows_below_answer(answer.capacity + answer.tail_length, size.columns);
  }
  int start =
      first_line_that_fits(screen, size.columns, size.rows, last_line_rows);
  add_controls("\033[H\033[2J");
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

}  // namespace

terminal_use start_terminal() {
  encoding = locale_encoding();
  terminal_use use = {isatty(STDIN_FILENO) == 1, isatty(STDOUT_FILENO) == 1,
                      encoding};
  output_is_a_terminal = use.output;
  cursor_controls = use.output && !is_dumb_terminal();
  std::atexit(finish_terminal);
  if (!use.input)
    return use;
  enter_program_mode();
  install_unless_ignored(SIGINT, on_terminating_signal);
  install_unless_ignored(SIGTERM, on_terminating_signal);
  install_unless_ignored(SIGHUP, on_terminating_signal);
  install_unless_ignored(SIGQUIT, on_terminating_signal);
  install_unless_ignored(SIGTSTP, on_stop_signal);
  if (cursor_controls) {
    follow_standard_output();
    if (pipe(resize_pipe) == 0) {
      for (int end : resize_pipe) {
        fcntl(end, F_SETFL, O_NONBLOCK);
        fcntl(end, F_SETFD, FD_CLOEXEC);
      }
      // Restarted, so that output cut by a resize is not lost.
      install(SIGWINCH, on_resize, SA_RESTART);
    }
  }
  return use;
}

key read_terminal_key() {
  // A key whose bytes came while the window changed size waits until the
  // line has been drawn again, so that it is never echoed elsewhere.
  static key held;
  static bool holding = false;
  if (holding) {
    holding = false;
    return held;
  }
  key typed = read_key(terminal_keys());
  if (!resized)
    return typed;
  resized = 0;
  if (typed.kind != key_kind::resized) {
    held = typed;
    holding = true;
  }
  return make_key(key_kind::resized, 0);
}

byte_source& piped_input() {
  static piped_source piped;
  return piped;
}

void clear_terminal() {
  if (!cursor_controls)
    return;
  clear_screen_text(screen, encoding);
  add_controls("\033[H\033[2J");
  write_controls();
}

void begin_answer(int capacity) {
  std::fflush(stdout);
  answer.active = true;
  answer.prompt_length = last_line_length(screen);
  answer.capacity = capacity;
  answer.tail_length = 0;
}

void end_answer() {
  answer.active = false;
}

// The cursor stands just after the prompt. Where the prompt fills its last
// row, it goes back to the prompt's last character, which is drawn again
// once the rows below are made.
void mark_answer_start(int capacity) {
  answer.capacity = capacity;
  if (!cursor_controls)
    return;
  std::fflush(stdout);
  int width = terminal_size().columns;
  answer.tail_length = following_output ? prompt_tail_length(width) : 0;
  if (answer.tail_length > 0) {
    text_end end = end_of_text(
        answer_line_text() + answer.prompt_length - answer.tail_length,
        answer.tail_length, width, screen.encoding);
    add_number_controls("\033[%dG", width - end.column + 1);
  }
  save_answer_start(width);
  write_controls();
}

bool redraw_answer(const char* text, int length, int) {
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
  return true;
}

// The answer is drawn again after the prompt, with the rest of the screen.
void show_prompt_again() {
  if (!cursor_controls)
    return;
  if (!following_output)
    return;
  std::fflush(stdout);
  cut_last_line(screen, answer.prompt_length);
  draw_screen_again(false);
}

void show_screen_again() {
  if (cursor_controls && following_output)
    draw_screen_again(false);
}

// Where the screen's text is not known, the answer is drawn again on a line
// of its own below: an old copy may stay above it, but what is being typed
// shows as it will be stored.
void redraw_after_resize(const char* text, int length, int) {
  if (!cursor_controls)
    return;
  std::fflush(stdout);
  if (following_output) {
    draw_screen_again(true);
    return;
  }
  add_controls("\r\n");
  answer.tail_length = 0;
  save_answer_start(terminal_size().columns);
  add_controls(text, length);
  write_controls();
}
