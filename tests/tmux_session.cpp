#include "tests/tmux_session.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "tests/harness.h"

namespace {

// Deadlines only stop a broken test from hanging.
constexpr auto deadline = std::chrono::seconds(30);
constexpr auto poll_interval = std::chrono::milliseconds(20);

// The command for tmux, which hands it to sh: each word quoted. Once the
// program ends, its status goes to a file and the window stays as the
// program left it.
std::string shell_command(const std::vector<std::string>& words,
                          const std::string& status_file) {
  std::string command;
  for (const std::string& word : words) {
    command += " '";
    for (char c : word)
      command += c == '\'' ? std::string("'\\''") : std::string(1, c);
    command += "' ";
  }
  return command + "; echo $? >'" + status_file + "'; exec sleep 100000";
}

template <typename done_test>
bool wait_until(done_test done) {
  auto end = std::chrono::steady_clock::now() + deadline;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end)
      return false;
    std::this_thread::sleep_for(poll_interval);
  }
  return true;
}

}  // namespace

tmux_session::tmux_session(const std::string& program, const std::string& dir,
                           const std::vector<std::string>& environment,
                           int columns, int rows)
    : socket_(dir + "/.tmux-socket"), status_file_(dir + "/.exit-status") {
  std::vector<std::string> arguments = {"-f",          "/dev/null",
                                        "new-session", "-d",
                                        "-s",          "people",
                                        "-x",          std::to_string(columns),
                                        "-y",          std::to_string(rows),
                                        "-c",          dir};
  for (const std::string& setting : environment) {
    arguments.push_back("-e");
    arguments.push_back(setting);
  }
  arguments.push_back(shell_command(program_command(program), status_file_));
  tmux(arguments);
}

tmux_session::~tmux_session() {
  try {
    tmux({"kill-server"});
  } catch (const std::exception&) {
    // The server has already gone.
  }
}

std::string tmux_session::tmux(const std::vector<std::string>& arguments) {
  int output[2];
  if (pipe2(output, O_CLOEXEC) != 0)
    throw std::runtime_error("pipe");
  pid_t child = fork();
  if (child == 0) {
    dup2(output[1], STDOUT_FILENO);
    // UTF-8 whatever the test's locale, as a person's terminal has it.
    std::vector<std::string> words = {"tmux", "-u", "-S", socket_};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
      argv.push_back(word.data());
    argv.push_back(nullptr);
    execvp("tmux", argv.data());
    _exit(127);
  }
  close(output[1]);
  std::string text;
  char chunk[4096];
  for (ssize_t got; (got = read(output[0], chunk, sizeof chunk)) > 0;)
    text.append(chunk, static_cast<std::size_t>(got));
  close(output[0]);
  int status;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error("tmux failed: " + arguments[0]);
  return text;
}

void tmux_session::type(const std::string& text) {
  tmux({"send-keys", "-t", "people:0", "-l", text});
}

void tmux_session::press(const std::string& key_name) {
  tmux({"send-keys", "-t", "people:0", key_name});
}

std::string tmux_session::screen() {
  return captured(false);
}

std::string tmux_session::joined_screen() {
  return captured(true);
}

void tmux_session::resize(int columns) {
  tmux({"resize-window", "-t", "people:0", "-x", std::to_string(columns)});
}

std::string tmux_session::captured(bool joined) {
  std::vector<std::string> arguments = {"capture-pane", "-p", "-t", "people:0"};
  if (joined)
    arguments.push_back("-J");
  std::string text = tmux(arguments);
  // Trailing blanks and the empty lines at the bottom.
  std::string lines;
  std::string::size_type start = 0;
  while (start < text.size()) {
    std::string::size_type end = text.find('\n', start);
    if (end == std::string::npos)
      end = text.size();
    std::string line = text.substr(start, end - start);
    line.erase(line.find_last_not_of(' ') + 1);
    lines += line + "\n";
    start = end + 1;
  }
  while (lines.size() >= 2 && lines.compare(lines.size() - 2, 2, "\n\n") == 0)
    lines.pop_back();
  if (lines == "\n")
    lines.clear();
  return lines;
}

int tmux_session::cursor_x() {
  return std::stoi(shown("people:0", "#{cursor_x}"));
}

std::string tmux_session::shown(const std::string& window,
                                const std::string& format) {
  std::string value = tmux({"display-message", "-p", "-t", window, format});
  value.erase(value.find_last_not_of('\n') + 1);
  return value;
}

bool tmux_session::wait_for(const std::string& text) {
  return wait_until([&] { return screen().find(text) != std::string::npos; });
}

std::string tmux_session::settled_screen() {
  std::string last = screen();
  int same = 0;
  wait_until([&] {
    std::string now = screen();
    same = now == last ? same + 1 : 0;
    last = now;
    return same >= 5;
  });
  return last;
}

bool tmux_session::has_ended() {
  return read_file(status_file_).find('\n') != std::string::npos;
}

int tmux_session::wait_for_exit() {
  if (!wait_until([&] { return has_ended(); }))
    return -1;
  return std::stoi(read_file(status_file_));
}

int tmux_session::cursor_after(const std::string& bytes) {
  std::string window =
      tmux({"new-window", "-d", "-P", "-F", "#{window_id}", "-e",
            "SHOWN=" + bytes, "printf '%s' \"$SHOWN\"; exec sleep 1000"});
  window.erase(window.find_last_not_of('\n') + 1);
  // New windows take the session's first size, not the program's now.
  tmux({"resize-window", "-t", window, "-x",
        shown("people:0", "#{window_width}")});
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
