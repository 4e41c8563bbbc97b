// The program in tmux, on a server of the test's own. tmux reflows the lines
// into the new width when the window is resized, and moves the cursor with
// them.
#pragma once

#include <string>
#include <vector>

#include "tests/terminal_session.h"

class tmux_session : public terminal_session {
 public:
  // Starts the program in dir, in a window of the given size.
  tmux_session(const std::string& program, const std::string& dir,
               int columns = 80, int rows = 24);
  // Starts bash in dir, at its prompt.
  tmux_session(bash_prompt, const std::string& dir, int columns = 80,
               int rows = 24);
  ~tmux_session() override;

  // Key names are tmux's own.
  void type(const std::string& text) override;
  void press(const std::string& key_name) override;
  std::string screen() override;
  // With the rows that tmux marks as wrapped joined.
  std::string joined_screen() override;
  int cursor_x() override;
  void resize(int columns) override;
  void resize(int columns, int rows) override;
  // tmux shows the bytes in a window of its own.
  int cursor_after(const std::string& bytes) override;
  // The rows that have gone up into tmux's scrollback.
  int history_rows();
  // Pastes the text, as a person pastes it into the window: at once, each
  // line end sent as Enter.
  void paste(const std::string& text);
  // Pastes the text as tmux's own paste key does (paste-buffer -p): marked
  // as pasted where the program asked the terminal for that, each LF sent
  // as CR, or, raw, each byte as it stands (-r).
  void paste_marked(const std::string& text, bool raw);
  // Ends the tmux server, and with it the window's terminal.
  void close_window() override;

 private:
  void start(int columns, int rows, const std::string& command);
  void load_paste_buffer(const std::string& text);
  std::string tmux(const std::vector<std::string>& arguments);
  std::string captured(bool joined);
  // What tmux shows of the window for a format such as "#{cursor_x}".
  std::string shown(const std::string& window, const std::string& format);

  std::string socket_;
  bool server_ended_ = false;
};
