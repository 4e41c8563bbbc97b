// A program running in a real terminal emulator of the test's own: keys go
// in as a person types them, and the screen and the cursor come back as the
// terminal drew them. Terminals differ in what they do with the lines on the
// screen when the window changes size: tmux reflows them into the new width,
// xterm cuts them at its new edge.
#pragma once

#include <string>
#include <vector>

#include "tests/deadline.h"
#include "tests/process.h"

// Starts a session with bash at its prompt instead of the program: the
// test starts the program from there, as a person does.
struct bash_prompt {};

class terminal_session {
 public:
  virtual ~terminal_session() = default;
  terminal_session(const terminal_session&) = delete;
  terminal_session& operator=(const terminal_session&) = delete;

  // Types text as it stands, each character a key.
  virtual void type(const std::string& text) = 0;
  // Presses a key by its name: Enter, BSpace, Left.
  virtual void press(const std::string& key_name) = 0;

  // The window's lines as the terminal shows them, without trailing blanks,
  // each ended by a line break, without the empty lines at the bottom.
  virtual std::string screen() = 0;
  // The same with each row that the terminal wrapped joined to the next, as
  // the text was written.
  virtual std::string joined_screen() = 0;
  virtual int cursor_x() = 0;
  // Changes the window's width, as a person dragging its edge does.
  virtual void resize(int columns) = 0;
  // Changes its width and its height.
  virtual void resize(int columns, int rows) = 0;
  // Where the terminal leaves the cursor after it was sent these bytes in a
  // fresh window of the program's width.
  virtual int cursor_after(const std::string& bytes) = 0;

  // Waits until the screen shows text; false when it never does.
  bool wait_for(const std::string& text);
  // Waits until the screen stays the same for a moment, as it does once the
  // program has handled every key sent, and returns it.
  std::string settled_screen();
  bool has_ended();
  // Waits for the program to end and returns its exit status, or -1.
  int wait_for_exit();

  // At bash's prompt: types the command that runs the program, under a
  // recorder of its wait status, and the shell's redirects for it, such as
  // ">> fwrite.bin", then Enter.
  void run_from_prompt(const std::string& program,
                       const std::string& redirects = "");
  // Waits for the program run from the prompt to end and returns its wait
  // status, or -1.
  int wait_status();
  // Closes the window, as a person does, or as a connection drops: the
  // terminal goes away, and so does the shell in it.
  virtual void close_window() = 0;

 protected:
  explicit terminal_session(const std::string& dir);
  // The command for sh that runs the program in dir. Once the program ends,
  // its status goes to a file and the window stays as the program left it.
  std::string shell_command(const std::string& program) const;
  // The command for sh that starts an interactive bash in dir, with the
  // prompt "$ ", reading no start-up file and keeping its history in dir.
  std::string bash_command() const;

 private:
  std::string dir_;
  std::string status_file_;
  std::string wait_status_file_;
};

// A word for sh, quoted.
std::string shell_quoted(const std::string& word);

// Whether a command is found on the PATH.
bool on_path(const std::string& command);

// Throws, naming the Debian packages to install, unless every command is
// found on the PATH.
void require_commands(const std::vector<std::string>& commands,
                      const std::string& packages);

// Captured text with trailing blanks and the empty lines at the bottom taken
// off, each line ended by a line break.
std::string trimmed_lines(const std::string& text);

// The last count lines of text, the last of them what follows its last
// line break.
std::string last_lines(const std::string& text, int count);
