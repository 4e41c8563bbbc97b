/*
 * Drives a tmux server through a socket in the session's directory, apart from any tmux the person
 * at the machine is running. Each action is a run of the tmux client with that socket, and the
 * answers come back as its output. The constructors start the server with the window people:0,
 * which the other methods name as their target, so none of them can follow close_window.
 */
#include "tests/tmux_session.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <stdexcept>

#include "tests/temp_dir.h"

tmux_session::tmux_session(const std::string& program, const std::string& dir,
                           int columns, int rows)
    : terminal_session(dir), socket_(dir + "/.tmux-socket") {
  start(columns, rows, shell_command(program));
}

tmux_session::tmux_session(bash_prompt, const std::string& dir, int columns,
                           int rows)
    : terminal_session(dir), socket_(dir + "/.tmux-socket") {
  require_commands({"bash"}, "bash");
  start(columns, rows, bash_command());
}

void tmux_session::start(int columns, int rows, const std::string& command) {
  require_commands({"tmux"}, "tmux");
  // With no configuration file from the user, windows are numbered from 0, which the target
  // people:0 relies on. The session starts detached, as the test has no terminal to attach, so its
  // size has to be given here.
  tmux({"-f", "/dev/null", "new-session", "-d", "-s", "people", "-x",
        std::to_string(columns), "-y", std::to_string(rows), command});
}

tmux_session::~tmux_session() {
  if (server_ended_)
    return;
  // An exception that left the destructor would end the whole test process.
  try {
    tmux({"kill-server"});
  } catch (const std::exception&) {
    // The server has already gone.
  }
}

std::string tmux_session::tmux(const std::vector<std::string>& arguments) {
  // UTF-8 whatever the test's locale, as a person's terminal has it.
  std::vector<std::string> words = {"tmux", "-u", "-S", socket_};
  words.insert(words.end(), arguments.begin(), arguments.end());
  return command_output(words);
}

void tmux_session::type(const std::string& text) {
  // With -l the text "Enter" is typed as five letters; press leaves it out so that tmux looks the
  // name up as a key.
  tmux({"send-keys", "-t", "people:0", "-l", text});
}

void tmux_session::press(const std::string& key_name) {
  tmux({"send-keys", "-t", "people:0", key_name});
}

// Through a file, as a long text is no argument tmux takes.
void tmux_session::load_paste_buffer(const std::string& text) {
  std::string file = socket_ + "-paste";
  write_file(file, text);
  tmux({"load-buffer", "-b", "pasted", file});
}

void tmux_session::paste(const std::string& text) {
  load_paste_buffer(text);
  tmux({"paste-buffer", "-d", "-b", "pasted", "-t", "people:0"});
}

void tmux_session::paste_marked(const std::string& text, bool raw) {
  load_paste_buffer(text);
  std::vector<std::string> arguments = {"paste-buffer", "-d", "-p"};
  if (raw)
    arguments.push_back("-r");
  arguments.insert(arguments.end(), {"-b", "pasted", "-t", "people:0"});
  tmux(arguments);
}

void tmux_session::close_window() {
  tmux({"kill-server"});
  // Keeps the destructor from sending a second kill-server.
  server_ended_ = true;
}

std::string tmux_session::screen() {
  return captured(false);
}

std::string tmux_session::joined_screen() {
  return captured(true);
}

// tmux reflows its rows at once, but tells the program at most once a
// quarter of a second: a resize soon after another reaches the program's
// terminal only later. Until then the screen shows tmux's reflow alone.
void tmux_session::resize(int columns) {
  resize(columns, std::stoi(shown("people:0", "#{window_height}")));
}

void tmux_session::resize(int columns, int rows) {
  tmux({"resize-window", "-t", "people:0", "-x", std::to_string(columns), "-y",
        std::to_string(rows)});
  std::string tty = shown("people:0", "#{pane_tty}");
  wait_until([&] {
    // Opens the program's own terminal to ask its size. O_NOCTTY keeps it from becoming the test's
    // controlling terminal, and each try closes what it opened.
    int terminal = open(tty.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (terminal < 0)
      return false;
    winsize size{};
    bool told = ioctl(terminal, TIOCGWINSZ, &size) == 0 &&
                size.ws_col == columns && size.ws_row == rows;
    close(terminal);
    return told;
  });
}

std::string tmux_session::captured(bool joined) {
  std::vector<std::string> arguments = {"capture-pane", "-p", "-t", "people:0"};
  // -J also keeps trailing blanks, which trimmed_lines then takes off.
  if (joined)
    arguments.push_back("-J");
  return trimmed_lines(tmux(arguments));
}

int tmux_session::history_rows() {
  return std::stoi(shown("people:0", "#{history_size}"));
}

int tmux_session::cursor_x() {
  return std::stoi(shown("people:0", "#{cursor_x}"));
}

std::string tmux_session::shown(const std::string& window,
                                const std::string& format) {
  std::string value = tmux({"display-message", "-p", "-t", window, format});
  // The line break tmux prints last must go, as values such as the terminal's path are used as
  // they stand.
  value.erase(value.find_last_not_of('\n') + 1);
  return value;
}

int tmux_session::cursor_after(const std::string& bytes) {
  // The bytes travel in an environment variable and through '%s', so neither sh nor printf
  // interprets quotes, dollar signs or percent signs in them. The sleep keeps the window there to
  // be asked, and -d leaves the program's window the current one.
  std::string window =
      tmux({"new-window", "-d", "-P", "-F", "#{window_id}", "-e",
            "SHOWN=" + bytes, "printf '%s' \"$SHOWN\"; exec sleep 1000"});
  window.erase(window.find_last_not_of('\n') + 1);
  // New windows take the session's first size, not the program's now.
  tmux({"resize-window", "-t", window, "-x",
        shown("people:0", "#{window_width}")});
  // Two equal readings in a row above 0 count as settled: 0, 0, 3, 3 gives 3. Column 0 may only
  // mean that nothing has been drawn yet, so bytes that leave the cursor there take the full wait
  // before 0 is returned.
  int x = -1;
  wait_until([&] {
    int now = std::stoi(shown(window, "#{cursor_x}"));
    bool settled = now == x;
    x = now;
    return settled && x > 0;
  });
  tmux({"kill-window", "-t", window});
  return x;
}
