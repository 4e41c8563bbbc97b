// Running the real programs for the tests: in a temporary directory of their
// own, through pipes or through a pseudo-terminal, as a person would.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <string>
#include <utility>
#include <vector>

// Where the program under test was built.
std::string program_path(const std::string& name);

// A helper program of the tests, built with them.
std::string test_tool_path(const std::string& name);

// The words that run the program: PEOPLE_TEST_WRAPPER's, if it is set (a
// memory checker, Wine), then the program.
std::vector<std::string> program_command(const std::string& program);

// In a child process: runs the command these words make, found on PATH, or
// ends the child with status 127.
[[noreturn]] void exec_words(std::vector<std::string> words);

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);

// A fresh directory, removed with everything in it at the end of the test.
class temp_dir {
 public:
  temp_dir();
  ~temp_dir();
  temp_dir(const temp_dir&) = delete;
  temp_dir& operator=(const temp_dir&) = delete;

  const std::string& path() const {
    return path_;
  }
  std::string file(const std::string& name) const;
  std::string data_file() const {
    return file("fwrite.bin");
  }

 private:
  std::string path_;
};

struct run_result {
  int status;  // as waitpid reports it
  std::string output;
  std::string errors;  // where the run kept them
};

// Runs the program in dir with input on a pipe as its standard input and its
// standard output on another pipe.
run_result run_piped(const std::string& program, const std::string& dir,
                     const std::string& input);

// Runs the program in dir with these arguments and input, as run_piped
// does, keeping its standard error apart.
run_result run_with_arguments(const std::string& program,
                              const std::string& dir,
                              const std::vector<std::string>& arguments,
                              const std::string& input);

// As run_piped, with the size of any file the program writes limited to
// limit bytes, as `ulimit -f` sets it, and SIGXFSZ at its default action, as
// a shell leaves it: a program that does not ignore it dies of it.
run_result run_piped_with_file_size_limit(const std::string& program,
                                          const std::string& dir,
                                          const std::string& input, long limit);

// Runs the program in dir with one of its standard streams (a descriptor
// from 0 to 2) closed, as `program >&-` does; the other two are pipes, with
// input on standard input, and its standard error kept apart.
run_result run_with_closed_stream(const std::string& program,
                                  const std::string& dir, int stream,
                                  const std::string& input);

// Runs the program in dir with no standard input at all.
run_result run_without_input(const std::string& program,
                             const std::string& dir);

// Runs the program in dir with no standard input and its standard output
// going to the file at output_path; returns the wait status.
int run_with_output_to(const std::string& program, const std::string& dir,
                       const std::string& output_path);

// Starts the program as run_with_output_to does, without waiting for it.
pid_t start_with_output_to(const std::string& program, const std::string& dir,
                           const std::string& output_path);

// Whether the process holds the file open.
bool holds_open(pid_t pid, const std::string& path);

// How a pty_program starts.
struct pty_options {
  std::string term = "xterm";
  std::string locale = "C.UTF-8";
  std::vector<std::string> arguments;
  // Characters of the terminal's settings (VKILL, VWERASE, VEOF and the
  // like) set before the program starts, as `stty kill ^X` sets them.
  std::vector<std::pair<int, cc_t>> control_characters;
  // The size limit of the files the program writes, as `ulimit -f` sets it,
  // with SIGXFSZ at its default action; below zero, none.
  long file_size_limit = -1;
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
  // All that the program has shown so far, as the terminal received it.
  const std::string& screen() const {
    return screen_;
  }
  // The terminal's settings before the program started.
  const termios& original_settings() const {
    return original_;
  }
  termios current_settings() const;

  // Each wait gives up after a generous deadline and then returns false.
  // Waits until the program has switched the terminal to its own mode.
  bool wait_for_program_mode();
  // Waits until text appears on the screen after what earlier waits found.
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
  bool read_screen(int wait_ms);
  bool wait_for_text(const std::string& text, bool while_running);
  bool read_report(int* value, int wait_ms);
  void release_shell();

  int master_ = -1;
  int report_ = -1;   // the shell's reports: the program's pid, then statuses
  int release_ = -1;  // closed to let the shell end
  pid_t shell_ = -1;
  pid_t pid_ = -1;
  bool ended_ = false;
  std::string screen_;
  std::string::size_type searched_ = 0;
  termios original_{};
  termios at_exit_{};
  int unread_at_exit_ = -1;
};

bool same_settings(const termios& a, const termios& b);
std::string describe_settings(const termios& settings);

// A program whose standard input stays open on a pipe until the test closes
// it, for tests that act while the program is waiting for more.
class piped_program {
 public:
  piped_program(const std::string& program, const std::string& dir);
  ~piped_program();
  piped_program(const piped_program&) = delete;
  piped_program& operator=(const piped_program&) = delete;

  pid_t pid() const {
    return pid_;
  }
  void feed(const std::string& bytes);
  // Ends the input, then returns all the program's output and its status
  // once it has ended.
  run_result finish();
  // Whether the program has ended; it is still left to be waited for.
  bool has_ended() const;
  int kill_and_wait(int signal_number);

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
};

// Waits until the file has the given size; false when it never does.
bool wait_for_file_size(const std::string& path, long size);

// The exact bytes an entry program stores for one person.
std::string record_bytes(const std::string& name, int age, double height);

// The most memory the running process has held, in kB, as the kernel
// counts it for the program itself.
long peak_memory_kb(pid_t pid);

bool exited_with(int status, int code);
bool killed_by(int status, int signal_number);

// What clrscr sends to the terminal of the tests (TERM=xterm).
extern const std::string clear_screen;
// What starts the screen drawn again after a resize or a continue: the
// window erased from its second row down, then its first row.
extern const std::string screen_again;
// What the line input sends before the first character of an answer, in the
// tests' window of 80 columns: the row below is made (index down, cursor up)
// for an answer that wraps, and the cursor is saved, to come back to when
// the answer is shown again.
extern const std::string answer_start;
// What it sends to show the answer again: back to the saved cursor, and
// the rest of the screen cleared.
extern const std::string answer_again;

// Text as a terminal shows it: each line end arrives as CR LF.
std::string on_screen(const std::string& text);

// The questions an entry program asks for each person, as a pipe gets them.
std::string piped_dialogue(int people);

// Answers the questions for one person at the terminal, typing each key on
// its own and waiting for every prompt and echo as a person would; more is
// the key that answers whether to add more.
void enter_person(pty_program& program, const std::string& name,
                  const std::string& age, const std::string& height,
                  const std::string& more);
// The same, once the name has been entered.
void finish_person(pty_program& program, const std::string& age,
                   const std::string& height, const std::string& more);

// What the listing program prints for a data file holding these bytes, with
// its output redirected; the run must end with status 0.
std::string listing_of(const std::string& program, const std::string& file);

// The lines that show one person in a listing.
std::string shown(const std::string& name, const std::string& age,
                  const std::string& height);
