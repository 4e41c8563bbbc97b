// The console routines on a POSIX terminal (termios and poll), and on pipes
// and files when standard input or output is not a terminal.
//
// On a terminal, input runs in a mode without line buffering and without
// echo; the routines echo what they accept. The terminal's own settings come
// back on every way out: a normal end, exit, the terminating signals, and
// Ctrl+Z, after which the program's mode returns when it is continued.
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/console.h"
#include "console/input.h"

namespace {

// The state that restoring the terminal from a signal handler needs.
termios terminal_settings;
volatile sig_atomic_t program_mode_active = 0;
volatile sig_atomic_t continued = 0;
bool input_is_terminal = false;
bool output_is_terminal = false;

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
  if (output_is_terminal && write(STDOUT_FILENO, "\n", 1) != 1) {
    // Nothing more can be done for a screen that takes no output.
  }
}

void install(int signal_number, void (*handler)(int)) {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, nullptr);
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

void finish_console() {
  std::fflush(stdout);
  end_screen_line();
  leave_program_mode();
}

void start_console() {
  static bool started = false;
  if (started)
    return;
  started = true;
  input_is_terminal = isatty(STDIN_FILENO);
  output_is_terminal = isatty(STDOUT_FILENO);
  std::atexit(finish_console);
  if (!output_is_terminal) {
    // Output to a file or a pipe goes out in large blocks; the routines
    // still flush before every wait.
    static char output_buffer[1 << 16];
    std::setvbuf(stdout, output_buffer, _IOFBF, sizeof output_buffer);
  }
  if (!input_is_terminal)
    return;
  enter_program_mode();
  install_unless_ignored(SIGINT, on_terminating_signal);
  install_unless_ignored(SIGTERM, on_terminating_signal);
  install_unless_ignored(SIGHUP, on_terminating_signal);
  install_unless_ignored(SIGQUIT, on_terminating_signal);
  install_unless_ignored(SIGTSTP, on_stop_signal);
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
      pollfd input = {STDIN_FILENO, POLLIN, 0};
      int ready = poll(&input, 1, wait_ms);
      if (ready < 0 && errno == EINTR)
        continue;
      if (ready == 0)
        return no_byte;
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

class piped_source : public byte_source {
 public:
  int next_byte(int) override {
    int byte = std::getchar();
    return byte == EOF ? end_of_input : byte;
  }
};

key_reader& input_keys() {
  static terminal_source terminal;
  static piped_source piped;
  static key_reader reader =
      make_key_reader(input_is_terminal ? static_cast<byte_source&>(terminal)
                                        : static_cast<byte_source&>(piped));
  return reader;
}

void show(const char* bytes, int length) {
  std::fwrite(bytes, 1, static_cast<std::size_t>(length), stdout);
  std::fflush(stdout);
}

key read_terminal_key() {
  key typed;
  do
    typed = read_key(input_keys());
  while (typed.kind == key_kind::resumed);
  return typed;
}

int read_one_key(bool echo) {
  start_console();
  std::fflush(stdout);
  if (!input_is_terminal)
    return read_piped_key(input_keys());
  key typed = read_terminal_key();
  if (typed.kind == key_kind::end)
    return EOF;
  if (echo && typed.kind == key_kind::character)
    show(reinterpret_cast<const char*>(typed.bytes), typed.length);
  return typed.bytes[0];
}

}  // namespace

void clrscr() {
  start_console();
  const char* term = std::getenv("TERM");
  if (!output_is_terminal ||
      (term != nullptr && std::strcmp(term, "dumb") == 0))
    return;
  show("\033[H\033[2J", 7);
}

char* cgets(char* buffer) {
  start_console();
  std::fflush(stdout);
  int capacity = static_cast<unsigned char>(buffer[0]) - 1;
  line_editor line = make_line_editor(buffer + 2, capacity);
  if (!input_is_terminal) {
    read_piped_line(input_keys(), line);
  } else {
    for (;;) {
      edit_step step = edit_line(line, read_key(input_keys()));
      if (step.done)
        break;
      if (step.refused && output_is_terminal)
        show("\a", 1);
      if (step.echo_length > 0)
        show(step.echo, step.echo_length);
    }
  }
  buffer[1] = static_cast<char>(line.length);
  return buffer + 2;
}

int getch() {
  start_console();
  std::fflush(stdout);
  if (!output_is_terminal)
    return 0;
  return read_one_key(false);
}

int getche() {
  return read_one_key(true);
}
