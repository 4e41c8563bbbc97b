/*
 * Builds the sh commands that run a program or bash in a terminal window, and polls for what
 * becomes of them. A finished program's status arrives in a file in the session's directory, and
 * the waiting methods read that file until a whole line is there. Keys and the screen go through
 * virtual methods, so a derived class must have its window running before the typing and waiting
 * methods are called.
 */
#include "tests/terminal_session.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <stdexcept>

#include "tests/programs.h"
#include "tests/temp_dir.h"

terminal_session::terminal_session(const std::string& dir)
    : dir_(dir),
      status_file_(dir + "/.exit-status"),
      wait_status_file_(dir + "/.wait-status") {}

std::string terminal_session::shell_command(const std::string& program) const {
  std::string command = "cd " + shell_quoted(dir_) + " &&";
  for (const std::string& word : program_command(program))
    command += " " + shell_quoted(word);
  // The semicolon records the status of the whole && list, so a cd that fails leaves a status too.
  // The sleep then takes the shell's place and keeps the window open.
  return command + "; echo $? >" + shell_quoted(status_file_) +
         "; exec sleep 100000";
}

std::string terminal_session::bash_command() const {
  return "cd " + shell_quoted(dir_) + " && exec env PS1='$ ' HISTFILE=" +
         shell_quoted(dir_ + "/.bash-history") +
         " INPUTRC=/dev/null bash --norc --noprofile -i";
}

void terminal_session::run_from_prompt(const std::string& program,
                                       const std::string& redirects) {
  // The status of a run before this one is not this run's.
  std::remove(wait_status_file_.c_str());
  std::string command = shell_quoted(test_tool_path("status_recorder")) + " " +
                        shell_quoted(wait_status_file_);
  for (const std::string& word : program_command(program))
    command += " " + shell_quoted(word);
  // Unquoted, unlike the words above, so that bash acts on them as redirects.
  if (!redirects.empty())
    command += " " + redirects;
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
  // Any change starts the count again: after A, the readings A, B, B, B, B, B, B count 1, 0, 1 and
  // so on to 5. If time runs out first, the latest screen is returned.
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

// The shell reports a program killed by a signal as 128 plus the signal's number, so SIGSEGV, 11,
// gives 139.
int terminal_session::wait_for_exit() {
  if (!wait_until([&] { return has_ended(); }))
    return -1;
  return std::stoi(read_file(status_file_));
}

std::string shell_quoted(const std::string& word) {
  // A single quote can't stand inside single quotes, so it's becomes 'it'\''s'. An empty word
  // still counts as a word, ''.
  std::string text = "'";
  for (char c : word)
    text += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return text + "'";
}

bool on_path(const std::string& command) {
  const char* path = getenv("PATH");
  std::istringstream folders(path ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');)
    if (access((folder + "/" + command).c_str(), X_OK) == 0)
      return true;
  return false;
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
    // For a line of blanks alone find_last_not_of gives npos, and npos + 1 is 0, so the whole line
    // is erased.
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

// Steps back one line break per line: in "a\nb\nc" with count 2, start goes 5, 3, 1 and "b\nc" is
// left. With too few breaks rfind gives npos, and the whole text is returned.
std::string last_lines(const std::string& text, int count) {
  std::string::size_type start = text.size();
  for (int line = 0; line < count && start != std::string::npos && start > 0;
       ++line)
    start = text.rfind('\n', start - 1);
  return start == std::string::npos ? text : text.substr(start + 1);
}
