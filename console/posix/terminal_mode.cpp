// The terminal's mode on POSIX systems, with termios, and the signals.
//
// On a terminal, input runs in a mode without line buffering and without
// echo; the routines echo what they accept, where the terminal's own
// settings echo at all. From the first key a routine reads, output flow
// control is off too. The terminal's own settings come back on every way
// out: a normal end, exit, the terminating signals, and Ctrl+Z, after which
// the program's mode returns when it is continued.
#include "console/posix/terminal_mode.h"

#include <errno.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "console/key_reader.h"
#include "console/posix/screen_output.h"

namespace {

// The state that restoring the terminal from a signal handler needs.
termios terminal_settings;
volatile sig_atomic_t program_mode_active = 0;
volatile sig_atomic_t continued = 0;
// A routine has read keys from the terminal: Ctrl+S and Ctrl+Q are keys.
volatile sig_atomic_t keys_read = 0;
volatile sig_atomic_t output_is_a_terminal = 0;
// The screen takes cursor controls, and with them the request to mark
// pasted text (bracketed paste), which the program's mode turns on.
bool marking_pastes = false;

constexpr char paste_marks_on[] = "\x1B[?2004h";
constexpr char paste_marks_off[] = "\x1B[?2004l";

void write_control(const char* control, std::size_t length) {
  if (write(STDOUT_FILENO, control, length) < 0) {
    // Nothing more can be done for a screen that takes no output.
  }
}

termios program_settings() {
  termios settings = terminal_settings;
  settings.c_lflag &= ~(ICANON | ECHO | IEXTEN);
  // Line ends come as the terminal sends them, so that a pasted CR LF is
  // one line end and not two.
  settings.c_iflag &= ~(ICRNL | INLCR | IGNCR);
  // Ctrl+S and Ctrl+Q pause and resume a long listing as the terminal's own
  // settings say, but once keys are read they are keys like others: a
  // Ctrl+S typed or pasted then would stop the echo until a Ctrl+Q that
  // may never come.
  if (keys_read)
    settings.c_iflag &= ~IXON;
  settings.c_cc[VMIN] = 1;
  settings.c_cc[VTIME] = 0;
  return settings;
}

void enter_program_mode() {
  if (tcgetattr(STDIN_FILENO, &terminal_settings) != 0)
    return;
  termios settings = program_settings();
  // Marked before it is set: a signal that arrives the moment the mode is
  // on must find it there to undo.
  program_mode_active = 1;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &settings) != 0)
    program_mode_active = 0;
  else if (marking_pastes)
    write_control(paste_marks_on, sizeof paste_marks_on - 1);
}

void leave_program_mode() {
  if (program_mode_active) {
    if (marking_pastes)
      write_control(paste_marks_off, sizeof paste_marks_off - 1);
    // What was typed and not read was meant for the program, never for the
    // shell: the rest of a pasted list, or "ie" after the answer "nie".
    tcflush(STDIN_FILENO, TCIFLUSH);
    tcsetattr(STDIN_FILENO, TCSANOW, &terminal_settings);
    program_mode_active = 0;
  }
}

// The shell's prompt after a program should start a line of its own, and
// the programs often end just after a prompt or an echoed key. Where the
// screen's text is not known, the line is ended whatever it holds. Safe in
// a signal handler: fixed bytes, written with write(2), where state set
// outside the handler says the cursor is not at a line's start.
void end_screen_line() {
  if (output_is_a_terminal && !cursor_at_line_start())
    write_control("\n", 1);
}

// Does only what is safe in a signal handler: the terminal's own mode
// back, fixed bytes written, the signal raised again.
void on_terminating_signal(int signal_number) {
  leave_program_mode();
  end_screen_line();
  // Die of the same signal, so that the exit status shows it. It is blocked
  // here and arrives as soon as the handler returns.
  install_handler(signal_number, SIG_DFL);
  raise(signal_number);
}

void on_stop_signal(int) {
  int saved_errno = errno;
  // Stopped before the mode was on, or after it was given back, the program
  // must not turn it on when it is continued.
  bool was_in_program_mode = program_mode_active;
  leave_program_mode();
  install_handler(SIGTSTP, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  raise(SIGTSTP);
  // Here the program has been continued.
  sigprocmask(SIG_BLOCK, &stop, nullptr);
  install_handler(SIGTSTP, on_stop_signal);
  if (was_in_program_mode)
    enter_program_mode();
  continued = 1;
  errno = saved_errno;
}

int editing_character(cc_t setting) {
  return setting == _POSIX_VDISABLE ? no_byte : setting;
}

void install_unless_ignored(int signal_number, void (*handler)(int)) {
  struct sigaction current;
  if (sigaction(signal_number, nullptr, &current) == 0 &&
      current.sa_handler == SIG_IGN)
    return;
  install_handler(signal_number, handler);
}

void finish_terminal() {
  end_screen_line();
  leave_program_mode();
}

}  // namespace

void read_flow_control_as_keys() {
  if (keys_read)
    return;
  keys_read = 1;
  // Set only where the terminal's own settings have flow control at all.
  if (program_mode_active && (terminal_settings.c_iflag & IXON) != 0) {
    termios settings = program_settings();
    tcsetattr(STDIN_FILENO, TCSANOW, &settings);
  }
}

bool terminal_echoes() {
  return (terminal_settings.c_lflag & ECHO) != 0;
}

void end_as_hung_up() {
  on_terminating_signal(SIGHUP);
  // Not reached: SIGHUP is neither blocked nor handled here.
  _exit(128 + SIGHUP);
}

bool take_continued() {
  if (!continued)
    return false;
  continued = 0;
  return true;
}

void install_handler(int signal_number, void (*handler)(int), int flags) {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, nullptr);
}

void restore_terminal_at_exit(bool output_terminal) {
  output_is_a_terminal = output_terminal;
  std::atexit(finish_terminal);
}

editing_characters enter_terminal_mode(bool mark_pastes) {
  marking_pastes = mark_pastes;
  // The handlers first: a Ctrl+C typed as soon as the mode is on must not
  // find the default action, which would leave the terminal in it.
  install_unless_ignored(SIGINT, on_terminating_signal);
  install_unless_ignored(SIGTERM, on_terminating_signal);
  install_unless_ignored(SIGHUP, on_terminating_signal);
  install_unless_ignored(SIGQUIT, on_terminating_signal);
  install_unless_ignored(SIGTSTP, on_stop_signal);
  enter_program_mode();
  // The terminal's line-editing characters as they were before the
  // program's mode, so that stty changes them.
  editing_characters editing;
  editing.erase_line = editing_character(terminal_settings.c_cc[VKILL]);
  editing.erase_word = editing_character(terminal_settings.c_cc[VWERASE]);
  editing.end_of_file = editing_character(terminal_settings.c_cc[VEOF]);
  return editing;
}
