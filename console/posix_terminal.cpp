// The terminal on POSIX systems, with termios and poll.
//
// On a terminal, input runs in a mode without line buffering and without
// echo; the routines echo what they accept. The terminal's own settings come
// back on every way out: a normal end, exit, the terminating signals, and
// Ctrl+Z, after which the program's mode returns when it is continued.
//
// An answer is shown again from where it starts, a place the terminal keeps
// (the saved cursor). Rows are made below it first, so that the answer
// never scrolls away from it at the bottom of the window. When the window
// changes size, the line is drawn again at once, prompt and answer, from
// where it now starts: the terminal is asked where the cursor stands, since
// a terminal that reflows its lines moves the answer but not the saved
// cursor, and one that cuts them has lost the end of the prompt. What the
// programs print on a terminal passes through a stream of this file's own
// on its way out, so that the prompt's text is known.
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
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/input.h"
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
// Cleared when the terminal left a question about the cursor unanswered.
bool terminal_answers = true;

// The line that output has reached, since its last line break, while it is
// plain text: at the start of an answer, its prompt.
struct output_line {
  char text[128];
  int length;
  bool plain;
};
output_line current_line = {{}, 0, true};

// The answer being typed: its prompt (a length of -1 when that is not
// known), the most bytes it can hold, and the window's width when its line
// was last drawn whole.
struct answer_line {
  char prompt[sizeof current_line.text];
  int prompt_length;
  int capacity;
  int drawn_width;
};
answer_line answer = {{}, -1, 0, 0};

// Key bytes that arrived while the program waited for the terminal's
// answer, kept for the keys that come next.
struct set_aside_bytes {
  unsigned char bytes[64];
  int count;
  int next;
};
set_aside_bytes set_aside = {{}, 0, 0};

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
    if (set_aside.next < set_aside.count)
      return set_aside.bytes[set_aside.next++];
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

int terminal_columns() {
  winsize size;
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0)
    return 0;
  return size.ws_col;
}

void put_aside(const unsigned char* bytes, int count) {
  if (set_aside.next == set_aside.count)
    set_aside.next = set_aside.count = 0;
  for (int i = 0; i < count; ++i)
    if (set_aside.count < static_cast<int>(sizeof set_aside.bytes))
      set_aside.bytes[set_aside.count++] = bytes[i];
}

// Whether bytes, which start with Escape, can still become a cursor
// position report: ESC [ row ; column R.
bool may_be_report(const unsigned char* bytes, int count) {
  int separators = 0;
  for (int i = 1; i < count; ++i) {
    unsigned char c = bytes[i];
    bool fits = i == 1     ? c == '['
                : c == ';' ? ++separators == 1 && bytes[i - 1] != '['
                : c == 'R'
                    ? i == count - 1 && separators == 1 && bytes[i - 1] != ';'
                    : c >= '0' && c <= '9';
    if (!fits)
      return false;
  }
  return true;
}

// The position in a whole report, counted from 0.
screen_position reported_position(const unsigned char* report) {
  int numbers[2] = {0, 0};
  for (int i = 2, n = 0; report[i] != 'R'; ++i) {
    if (report[i] == ';')
      ++n;
    else if (numbers[n] < 100000)  // no screen is wider or taller
      numbers[n] = numbers[n] * 10 + (report[i] - '0');
  }
  return screen_position{numbers[0] - 1, numbers[1] - 1};
}

long monotonic_ms() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000L + now.tv_nsec / 1000000L;
}

// Asks the terminal where the cursor is, and waits a while for the answer.
// Keys typed meanwhile are kept. A terminal that does not answer is not
// asked again.
bool ask_cursor(screen_position* at) {
  if (!terminal_answers)
    return false;
  std::fputs("\033[6n", stdout);
  std::fflush(stdout);
  constexpr long answer_wait_ms = 1000;
  long deadline = monotonic_ms() + answer_wait_ms;
  unsigned char report[16];
  int count = 0;
  for (long left; (left = deadline - monotonic_ms()) > 0;) {
    pollfd input = {STDIN_FILENO, POLLIN, 0};
    unsigned char byte;
    if (poll(&input, 1, static_cast<int>(left)) != 1 ||
        read(STDIN_FILENO, &byte, 1) != 1)
      continue;
    if (byte == 0x1B) {
      // A report starts, or another key's escape sequence.
      put_aside(report, count);
      count = 0;
    } else if (count == 0) {
      // A key typed meanwhile.
      put_aside(&byte, 1);
      continue;
    }
    report[count++] = byte;
    if (!may_be_report(report, count) ||
        count == static_cast<int>(sizeof report)) {
      put_aside(report, count);
      count = 0;
    } else if (byte == 'R') {
      *at = reported_position(report);
      return true;
    }
  }
  put_aside(report, count);
  terminal_answers = false;
  return false;
}

void move_cursor(screen_position to) {
  std::fprintf(stdout, "\033[%d;%dH", to.row + 1, to.column + 1);
}

// Makes the rows below the cursor that an answer can reach, scrolling the
// screen where they are not there yet: index down keeps the column, and the
// cursor goes back up to where it was.
void make_rows_below(int capacity) {
  int rows = rows_below_answer(capacity, terminal_columns());
  if (rows == 0)
    return;
  for (int i = 0; i < rows; ++i)
    std::fputs("\033D", stdout);
  std::fprintf(stdout, "\033[%dA", rows);
}

// Bytes the programs print on their way to the terminal: the line they
// reach is followed, so that the prompt of an answer is known.
void follow_output_line(const char* bytes, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c == '\n') {
      current_line.length = 0;
      current_line.plain = true;
    } else if (c < 0x20 || c == 0x7F ||
               current_line.length == sizeof current_line.text) {
      current_line.plain = false;
    } else {
      current_line.text[current_line.length++] = static_cast<char>(c);
    }
  }
}

ssize_t write_output(const char* bytes, std::size_t size) {
  follow_output_line(bytes, size);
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

// Standard output becomes a stream that writes through write_output, where
// the C library can make one; elsewhere prompts stay unknown.
#if defined(__GLIBC__)
ssize_t write_cookie(void*, const char* bytes, std::size_t size) {
  return write_output(bytes, size);
}

void follow_standard_output() {
  cookie_io_functions_t functions = {nullptr, write_cookie, nullptr, nullptr};
  if (std::FILE* stream = fopencookie(nullptr, "w", functions))
    stdout = stream;
}
#elif defined(__APPLE__) || defined(__FreeBSD__) || defined(__OpenBSD__) || \
    defined(__NetBSD__)
int write_cookie(void*, const char* bytes, int size) {
  return static_cast<int>(write_output(bytes, static_cast<std::size_t>(size)));
}

void follow_standard_output() {
  if (std::FILE* stream =
          funopen(nullptr, nullptr, write_cookie, nullptr, nullptr))
    stdout = stream;
}
#else
void follow_standard_output() {}
#endif

// Until a resize has shown how the terminal lays out its lines, the
// environment may tell that it runs in tmux, GNU screen or VTE, which
// reflow them; most others cut them.
resize_kind resize_kind_from_environment() {
  static const char* const reflowing[] = {"TMUX", "STY", "VTE_VERSION"};
  for (const char* variable : reflowing)
    if (std::getenv(variable) != nullptr)
      return resize_kind::reflows;
  return resize_kind::cuts;
}

// Makes the rows below the answer's start and saves the cursor there.
void save_answer_start() {
  make_rows_below(answer.capacity);
  std::fputs("\0337", stdout);
}

void write_prompt() {
  if (answer.prompt_length > 0)
    std::fwrite(answer.prompt, 1,
                static_cast<std::size_t>(answer.prompt_length), stdout);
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
  std::fputs("\033[H\033[2J", stdout);
  std::fflush(stdout);
}

void begin_answer(int capacity) {
  answer.prompt_length = current_line.plain ? current_line.length : -1;
  if (answer.prompt_length > 0)
    std::memcpy(answer.prompt, current_line.text,
                static_cast<std::size_t>(answer.prompt_length));
  answer.capacity = capacity;
  answer.drawn_width = terminal_columns();
}

void mark_answer_start(int capacity) {
  answer.capacity = capacity;
  if (cursor_controls)
    save_answer_start();
}

bool redraw_answer(const char* text, int length, int) {
  if (!cursor_controls)
    return false;
  // Back to the saved cursor, and clear to the end of the screen.
  std::fputs("\0338\033[J", stdout);
  std::fwrite(text, 1, static_cast<std::size_t>(length), stdout);
  std::fflush(stdout);
  return true;
}

void show_prompt_again() {
  write_prompt();
}

// Asks where the cursor is once the window has stopped changing size: a
// report given between two changes fits neither.
bool ask_cursor_after_resizes(screen_position* at) {
  do {
    resized = 0;
    if (!ask_cursor(at))
      return false;
  } while (resized);
  return true;
}

// The cursor stands just after the answer, wherever the terminal has put
// its line. Where the line's start cannot be found, it is drawn again on a
// line of its own below: an old copy may stay above it, but what is being
// typed shows as it will be stored.
void redraw_after_resize(const char* text, int length, int shown_columns) {
  if (!cursor_controls)
    return;
  static resize_kind terminal_resizes = resize_kind_from_environment();
  screen_position end;
  int width = 0;
  int row;
  if (answer.prompt_length >= 0 && ask_cursor_after_resizes(&end) &&
      (width = terminal_columns()) > 0 &&
      resized_line_start(end, answer.prompt_length + shown_columns,
                         answer.drawn_width, width, &terminal_resizes, &row)) {
    move_cursor(screen_position{row, 0});
    std::fputs("\033[J", stdout);
  } else {
    std::fputs("\r\n", stdout);
  }
  answer.drawn_width = width > 0 ? width : terminal_columns();
  write_prompt();
  save_answer_start();
  std::fwrite(text, 1, static_cast<std::size_t>(length), stdout);
  std::fflush(stdout);
}
