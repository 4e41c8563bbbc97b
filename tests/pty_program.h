// A program at a pseudo-terminal, as a person runs it from a shell.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/dialogue_text.h"
#include "tests/process.h"

// How a pty_program starts.
struct pty_options {
  std::string term = "xterm";
  std::string locale = "C.UTF-8";
  std::vector<std::string> arguments;
  // Characters of the terminal's settings (VKILL, VWERASE, VEOF and the
  // like) set before the program starts, as `stty kill ^X` sets them.
  std::vector<std::pair<int, cc_t>> control_characters;
  // Whether the terminal echoes what is typed; false as `stty -echo` sets
  // it, or Emacs's shell mode, which shows the input itself.
  bool echo = true;
  // The size limit of the files the program writes, as limit_file_size
  // sets it; below zero, none.
  long file_size_limit = -1;
  // The descriptor that becomes its standard output in place of the
  // terminal, as `program > file` makes it; inherited_stream for none.
  int output = inherited_stream;
};

// A program running in the foreground of a pseudo-terminal, under a small
// job-control shell of the test's own, so that Ctrl+Z stops it as it would
// in a real shell. The shell, the terminal's session leader, ignores
// SIGHUP, as an interactive shell does, and passes none on: the program
// starts with SIGHUP at its default action.
class pty_program {
 public:
  pty_program(const std::string& program, const std::string& dir,
              const std::string& term = "xterm",
              const std::string& locale = "C.UTF-8",
              const std::vector<std::string>& arguments = {});
  pty_program(const std::string& program, const std::string& dir,
              const pty_options& options);
  ~pty_program();
  pty_program(const pty_program&) = delete;
  pty_program& operator=(const pty_program&) = delete;

  pid_t pid() const {
    return pid_;
  }
  // All that the program has written to the terminal so far, byte for
  // byte.
  const std::string& received() const {
    return received_;
  }
  // The dialogue's text of it, as dialogue_text gives it.
  const std::string& text() const {
    return text_.text();
  }
  // The terminal's settings before the program started.
  const termios& original_settings() const {
    return original_;
  }
  termios current_settings() const;

  // Each wait gives up after a generous deadline and then returns false.
  // Waits until the program has switched the terminal to its own mode.
  bool wait_for_program_mode();
  // Waits until the dialogue's text shows text after what earlier waits
  // found.
  bool wait_for(const std::string& text);
  // The same, giving up as soon as the program has ended: for text that it
  // shows before it waits for a key, such as a failure message.
  bool wait_for_while_running(const std::string& text);
  // Waits until the program is stopped.
  bool wait_until_stopped();
  // Waits until the program sits blocked, waiting for input; false when it
  // has ended instead.
  bool wait_until_waiting_for_key();

  void type(const std::string& bytes);
  // Types each character on its own and waits for its echo.
  bool type_echoed(const std::string& text);
  void resume();
  // Closes the terminal's master side, as a terminal window that is closed
  // or a connection that drops does: the terminal hangs up.
  void hang_up();
  // The keys typed that the program has not read yet.
  int unread_keys() const;
  // Waits until count keys wait unread on the terminal: typed keys reach it
  // a moment after they are written, as from a keyboard.
  bool wait_until_unread(int count);
  // Gives the terminal a new size, as a person resizing its window does;
  // the program gets SIGWINCH.
  void resize(int columns, int rows);

  // Waits for the program to end and returns its wait status; the terminal
  // settings at that moment are kept for settings_at_exit.
  int wait_for_exit();
  const termios& settings_at_exit() const {
    return at_exit_;
  }
  // The keys typed that were still unread on the terminal when the program
  // had ended, left for the shell to read.
  int unread_at_exit() const {
    return unread_at_exit_;
  }

 private:
  bool read_output(int wait_ms);
  bool wait_for_text(const std::string& text, bool while_running);
  bool read_report(int* value, int wait_ms);
  void release_shell();

  int master_ = -1;
  int report_ = -1;   // the shell's reports: the program's pid, then statuses
  int release_ = -1;  // closed to let the shell end
  pid_t shell_ = -1;
  pid_t pid_ = -1;
  bool ended_ = false;
  std::string received_;
  dialogue_reader text_;
  std::string::size_type searched_ = 0;
  termios original_{};
  termios at_exit_{};
  int unread_at_exit_ = -1;
};

bool same_settings(const termios& a, const termios& b);
std::string describe_settings(const termios& settings);
