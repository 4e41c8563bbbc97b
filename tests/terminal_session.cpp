#include "tests/terminal_session.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "tests/harness.h"

namespace {

// Deadlines only stop a broken test from hanging.
constexpr auto deadline = std::chrono::seconds(30);

bool on_path(const std::string& command) {
  const char* path = getenv("PATH");
  std::istringstream folders(path ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');)
    if (access((folder + "/" + command).c_str(), X_OK) == 0)
      return true;
  return false;
}

}  // namespace

terminal_session::terminal_session(const std::string& dir)
    : dir_(dir),
      status_file_(dir + "/.exit-status"),
      wait_status_file_(dir + "/.wait-status") {}

std::string terminal_session::shell_command(const std::string& program) const {
  std::string command = "cd " + shell_quoted(dir_) + " &&";
  for (const std::string& word : program_command(program))
    command += " " + shell_quoted(word);
  return command + "; echo $? >" + shell_quoted(status_file_) +
         "; exec sleep 100000";
}

std::string terminal_session::bash_command() const {
  return "cd " + shell_quoted(dir_) + " && exec env PS1='$ ' HISTFILE=" +
         shell_quoted(dir_ + "/.bash-history") +
         " INPUTRC=/dev/null bash --norc --noprofile -i";
}

void terminal_session::run_from_prompt(const std::string& program) {
  std::string command = shell_quoted(test_tool_path("status_recorder")) + " " +
                        shell_quoted(wait_status_file_);
  for (const std::string& word : program_command(program))
    command += " " + shell_quoted(word);
  type(command);
  press("Enter");
}

int terminal_session::wait_status() {
  if (!wait_until([&] {
        return read_file(wait_status_file_).find('\n') != std::string::npos;
      }))
    return -1;
  return std::stoi(read_file(wait_status_file_));
}

bool terminal_session::wait_for(const std::string& text) {
  return wait_until([&] { return screen().find(text) != std::string::npos; });
}

std::string terminal_session::settled_screen() {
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

bool terminal_session::has_ended() {
  return read_file(status_file_).find('\n') != std::string::npos;
}

int terminal_session::wait_for_exit() {
  if (!wait_until([&] { return has_ended(); }))
    return -1;
  return std::stoi(read_file(status_file_));
}

std::string shell_quoted(const std::string& word) {
  std::string text = "'";
  for (char c : word)
    text += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return text + "'";
}

bool wait_until(const std::function<bool()>& done,
                std::chrono::milliseconds interval) {
  auto end = std::chrono::steady_clock::now() + deadline;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end)
      return false;
    std::this_thread::sleep_for(interval);
  }
  return true;
}

std::string command_output(const std::vector<std::string>& words) {
  int output[2];
  if (pipe2(output, O_CLOEXEC) != 0)
    throw std::runtime_error("pipe");
  pid_t child = fork();
  if (child == 0) {
    dup2(output[1], STDOUT_FILENO);
    exec_words(words);
  }
  close(output[1]);
  std::string text;
  char chunk[4096];
  for (ssize_t got; (got = read(output[0], chunk, sizeof chunk)) > 0;)
    text.append(chunk, static_cast<std::size_t>(got));
  close(output[0]);
  int status;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::string command;
    for (const std::string& word : words)
      command += " " + word;
    throw std::runtime_error("failed:" + command);
  }
  return text;
}

void require_commands(const std::vector<std::string>& commands,
                      const std::string& packages) {
  std::string missing;
  for (const std::string& command : commands)
    if (!on_path(command))
      missing += " " + command;
  if (!missing.empty())
    throw std::runtime_error("this test needs" + missing +
                             " (Debian: apt-get install " + packages + ")");
}

std::string trimmed_lines(const std::string& text) {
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
