// A program running in a real terminal emulator, tmux, on a server of the
// test's own: keys go in as a person types them, and the screen and the
// cursor come back as tmux drew them.
#pragma once

#include <string>
#include <vector>

class tmux_session {
 public:
  // Starts the program in dir, in a window of the given size, with the
  // environment settings ("NAME=value") added to the test's own.
  tmux_session(const std::string& program, const std::string& dir,
               const std::vector<std::string>& environment = {},
               int columns = 80, int rows = 24);
  ~tmux_session();
  tmux_session(const tmux_session&) = delete;
  tmux_session& operator=(const tmux_session&) = delete;

  // Types text as it stands, each character a key.
  void type(const std::string& text);
  // Presses a key by its tmux name: Enter, BSpace, Left.
  void press(const std::string& key_name);

  // The window's lines as tmux shows them, without trailing blanks, each
  // ended by a line break, without the empty lines at the bottom.
  std::string screen();
  // The same with each line that the terminal wrapped joined again, as it
  // was written.
  std::string joined_screen();
  int cursor_x();
  // Changes the window's width, as a person dragging its edge does; tmux
  // reflows the lines into the new width.
  void resize(int columns);
  // Waits until the screen shows text; false when it never does.
  bool wait_for(const std::string& text);
  // Waits until the screen stays the same for a moment, as it does once the
  // program has handled every key sent, and returns it.
  std::string settled_screen();
  bool has_ended();
  // Waits for the program to end and returns its exit status, or -1.
  int wait_for_exit();

  // Where a terminal leaves the cursor after it was sent these bytes: tmux
  // shows them in a window of its own, the program's width.
  int cursor_after(const std::string& bytes);

 private:
  std::string tmux(const std::vector<std::string>& arguments);
  std::string captured(bool joined);
  // What tmux shows of the window for a format such as "#{cursor_x}".
  std::string shown(const std::string& window, const std::string& format);

  std::string socket_;
  std::string status_file_;
};
