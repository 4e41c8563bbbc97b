// The program in xterm, on an X server of the test's own (Xvfb). xterm cuts
// the lines at its new edge when the window narrows, as rxvt-unicode,
// konsole and xterm.js (VS Code's terminal) do; its cursor stays where it
// was, held inside the window.
//
// Keys are typed with xdotool, as the keyboard sends them. xterm is told to
// show what it holds on a key of the tests' own, F12: it prints its rows to
// a file, and hands a small script the cursor's place and the screen's text
// as it copies a selection, with the rows it wrapped joined.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/terminal_session.h"

// Xvfb on the first free display, as long as the object lives.
class x_server {
 public:
  explicit x_server(const std::string& dir);
  ~x_server();
  x_server(const x_server&) = delete;
  x_server& operator=(const x_server&) = delete;

  // The value of DISPLAY for its clients.
  const std::string& display() const {
    return display_;
  }
  // Gives each character of text that the keyboard lacks a key of its own.
  // Without one, xdotool maps a spare key to the character for the moment
  // of the key press only, and xterm, reading the mapping later, at times
  // finds the key mapped to nothing and the character is lost.
  void add_keys(const std::string& text);

 private:
  pid_t pid_ = -1;
  std::string dir_;
  std::string display_;
  std::vector<unsigned long> added_;  // code points, in the order added
};

// One xterm window on the server, running a command for sh, with its files
// in a folder of its own.
class xterm_window {
 public:
  // Resources ("XTerm*name: value") come on top of the tests' own.
  xterm_window(const x_server& server, const std::string& folder,
               const std::string& command, int columns, int rows,
               const std::vector<std::string>& environment = {},
               const std::vector<std::string>& resources = {});
  ~xterm_window();
  xterm_window(const xterm_window&) = delete;
  xterm_window& operator=(const xterm_window&) = delete;

  // Runs xdotool with these arguments once the window has the keyboard.
  void xdotool(const std::vector<std::string>& arguments);

  struct view {
    std::string rows;    // as screen() gives them
    std::string joined;  // as joined_screen() gives them
    int cursor_x;
  };
  // What the window shows now.
  view look();
  void resize(int columns, int rows);
  // Closes the window, as its close button does: xterm ends.
  void close_window();

 private:
  std::string display_;
  std::string folder_;
  int rows_;
  pid_t pid_ = -1;
  std::string window_;
};

class xterm_session : public terminal_session {
 public:
  xterm_session(const std::string& program, const std::string& dir,
                int columns = 80, int rows = 24);
  // Starts bash in dir, at its prompt.
  xterm_session(bash_prompt, const std::string& dir, int columns = 80,
                int rows = 24);

  void type(const std::string& text) override;
  // Enter, BSpace, Left and C-u (Ctrl+U), as tmux names them, or an X key
  // name.
  void press(const std::string& key_name) override;
  std::string screen() override;
  // Rows joined as xterm joins them when it copies a selection.
  std::string joined_screen() override;
  int cursor_x() override;
  void resize(int columns) override;
  void resize(int columns, int rows) override;
  // xterm shows the bytes in a window of its own on the same server.
  int cursor_after(const std::string& bytes) override;
  void close_window() override;
  // Pastes the text by Shift+Insert, as a person does who selected it
  // elsewhere: another window holds it as the PRIMARY selection. xterm sends
  // each LF as CR, marked as pasted where the program asked for that.
  void paste(const std::string& text);

 private:
  std::string dir_;
  int columns_;
  int rows_;
  x_server server_;
  xterm_window window_;
  // The window that holds the selection last pasted, until the next.
  std::unique_ptr<xterm_window> selection_owner_;
};
