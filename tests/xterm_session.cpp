#include "tests/xterm_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "tests/temp_dir.h"
#include "tests/utf8_oracle.h"

namespace {

constexpr int start_deadline_ms = 30000;

// xterm runs this on F12 with the cursor's place (row;column, counted from
// one) and the text of the screen; the cursor's file comes last, whole.
const char report_script[] =
    "#!/bin/sh\n"
    "printf '%s' \"$2\" >\"$0.text\" &&\n"
    "  printf '%s\\n' \"$1\" >\"$0.part\" && mv \"$0.part\" \"$0.cursor\"\n";

int log_file(const std::string& path) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0)
    throw std::runtime_error("cannot open " + path);
  return fd;
}

// Starts a command with the settings ("NAME=value") added to the test's
// environment, its output and errors going to the files given.
pid_t spawn(const std::vector<std::string>& words,
            const std::vector<std::string>& environment, int output,
            int errors) {
  process_setup setup;
  setup.words = words;
  setup.environment = environment;
  setup.streams[STDOUT_FILENO] = output;
  setup.streams[STDERR_FILENO] = errors;
  return start_process(setup);
}

// Asks the process to end, and makes it end when it has not within the
// deadline.
void stop(pid_t pid) {
  if (pid <= 0)
    return;
  kill(pid, SIGTERM);
  if (!wait_until([&] { return waitpid(pid, nullptr, WNOHANG) == pid; },
                  std::chrono::milliseconds(2))) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
}

// The first line that fd gives, without its line break; empty when it
// closes or stays silent first.
std::string first_line(int fd) {
  std::string line;
  char c;
  pollfd ready = {fd, POLLIN, 0};
  while (poll(&ready, 1, start_deadline_ms) == 1 && read(fd, &c, 1) == 1) {
    if (c == '\n')
      return line;
    line += c;
  }
  return "";
}

// xterm prints the second column of a wide character as U+FFFF.
std::string without_fillers(std::string text) {
  const std::string filler = "\xEF\xBF\xBF";
  for (std::string::size_type at;
       (at = text.find(filler)) != std::string::npos;)
    text.erase(at, filler.size());
  return text;
}

// What print-immediate wrote into the folder, in a file whose name ends in
// the time.
bool is_printed(const std::filesystem::path& file) {
  return file.filename().string().rfind("print", 0) == 0;
}

std::string printed(const std::string& folder) {
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (is_printed(entry.path()))
      return read_file(entry.path().string());
  return "";
}

void remove_printed(const std::string& folder) {
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (is_printed(entry.path()))
      std::filesystem::remove(entry.path());
}

// The code points of UTF-8 text.
std::vector<unsigned long> code_points(const std::string& text) {
  std::vector<unsigned long> points;
  const unsigned char* bytes =
      reinterpret_cast<const unsigned char*>(text.data());
  for (std::size_t i = 0; i < text.size();) {
    oracle_character character =
        oracle_next_character(bytes + i, static_cast<int>(text.size() - i));
    points.push_back(character.code_point);
    i += static_cast<std::size_t>(character.length);
  }
  return points;
}

// Keys that the standard keyboard map leaves for multimedia buttons, free
// to take other characters here.
std::vector<int> spare_keys() {
  std::vector<int> keys;
  for (int key = 208; key <= 255; ++key)
    keys.push_back(key);
  for (int key = 150; key <= 190; ++key)
    keys.push_back(key);
  return keys;
}

}  // namespace

x_server::x_server(const std::string& dir) : dir_(dir) {
  // xkbcomp comes with Xvfb.
  require_commands({"Xvfb", "xterm", "xdotool", "xkbcomp"},
                   "xvfb xterm xdotool");
  int ready[2];
  if (pipe2(ready, O_CLOEXEC) != 0)
    throw std::runtime_error("pipe");
  std::string log = dir + "/.xvfb.log";
  int errors = log_file(log);
  // Xvfb picks the first free display and writes its number once it takes
  // connections. It ends by itself once its last client has gone: a server
  // that starts again instead, for new clients, loses a signal to end that
  // comes meanwhile.
  pid_ = spawn({"Xvfb", "-displayfd", "1", "-terminate", "-nolisten", "tcp",
                "-screen", "0", "1280x1024x24"},
               {}, ready[1], errors);
  close(ready[1]);
  close(errors);
  std::string number = first_line(ready[0]);
  close(ready[0]);
  if (number.empty()) {
    stop(pid_);
    throw std::runtime_error("Xvfb did not start: " + read_file(log));
  }
  display_ = ":" + number;
}

x_server::~x_server() {
  stop(pid_);
}

void x_server::add_keys(const std::string& text) {
  bool added = false;
  for (unsigned long point : code_points(text)) {
    if (point < 0x80 ||
        std::find(added_.begin(), added_.end(), point) != added_.end())
      continue;
    added_.push_back(point);
    added = true;
  }
  if (!added)
    return;
  const std::vector<int> keys = spare_keys();
  if (added_.size() > keys.size())
    throw std::runtime_error("more characters than spare keys");
  std::string symbols;
  char line[64];
  for (std::size_t i = 0; i < added_.size(); ++i) {
    snprintf(line, sizeof line, "    key <I%d> { [ U%04lX ] };\n", keys[i],
             added_[i]);
    symbols += line;
  }
  // The standard map of a US keyboard, with those keys.
  std::string keymap = dir_ + "/.keymap.xkb";
  write_file(keymap,
             "xkb_keymap {\n"
             "  xkb_keycodes { include \"evdev\" };\n"
             "  xkb_types { include \"complete\" };\n"
             "  xkb_compat { include \"complete\" };\n"
             "  xkb_symbols {\n"
             "    include \"pc+us+inet(evdev)\"\n" +
                 symbols +
                 "  };\n"
                 "};\n");
  command_output({"xkbcomp", "-w", "0", keymap, display_});
}

xterm_window::xterm_window(const x_server& server, const std::string& folder,
                           const std::string& command, int columns, int rows,
                           const std::vector<std::string>& environment,
                           const std::vector<std::string>& resources)
    : display_(server.display()), folder_(folder), rows_(rows) {
  std::filesystem::remove_all(folder_);
  std::filesystem::create_directory(folder_);
  std::string report = folder_ + "/report";
  write_file(report, report_script);
  chmod(report.c_str(), 0755);
  std::vector<std::string> settings = environment;
  settings.push_back("DISPLAY=" + display_);
  // UTF-8 whatever the test's locale, as a person's terminal has it, and
  // each character kept as it came, not composed with the marks after it;
  // no utmp record. The rows of the screen (and only those) go to a file as
  // plain text.
  std::vector<std::string> words = {
      "xterm",
      "-u8",
      "-ut",
      "-geometry",
      std::to_string(columns) + "x" + std::to_string(rows),
      "-xrm",
      "XTerm*locale: false",
      "-xrm",
      "XTerm*precompose: false",
      "-xrm",
      "XTerm*printFileImmediate: " + folder_ + "/print",
      "-xrm",
      "XTerm*printOptsImmediate: 2",
      "-xrm",
      "XTerm*VT100.translations: #override <Key>F12: print-immediate() "
      "exec-selectable(\"" +
          report + " %P %s\", page)"};
  for (const std::string& resource : resources)
    words.insert(words.end(), {"-xrm", resource});
  words.insert(words.end(),
               {"-e", "sh", "-c",
                "printf '%s\\n' \"$WINDOWID\" >" +
                    shell_quoted(folder_ + "/window") + "; " + command});
  std::string log = folder_ + "/log";
  int output = log_file(log);
  pid_ = spawn(words, settings, output, output);
  close(output);
  if (!wait_until(
          [&] {
            return read_file(folder_ + "/window").find('\n') !=
                   std::string::npos;
          },
          std::chrono::milliseconds(2))) {
    stop(pid_);
    throw std::runtime_error("xterm did not start: " + read_file(log));
  }
  window_ = read_file(folder_ + "/window");
  window_.erase(window_.find('\n'));
}

xterm_window::~xterm_window() {
  stop(pid_);
}

void xterm_window::xdotool(const std::vector<std::string>& arguments) {
  // xdotool reads the text to type in the encoding of its locale.
  std::vector<std::string> words = {
      "env",     "DISPLAY=" + display_, "LC_ALL=C.UTF-8",
      "xdotool", "windowfocus",         "--sync",
      window_};
  words.insert(words.end(), arguments.begin(), arguments.end());
  command_output(words);
}

xterm_window::view xterm_window::look() {
  std::string cursor_file = folder_ + "/report.cursor";
  std::string cursor;
  std::string rows;
  auto answered = [&] {
    cursor = read_file(cursor_file);
    rows = printed(folder_);
    return !cursor.empty() &&
           std::count(rows.begin(), rows.end(), '\n') == rows_;
  };
  // xterm answers within milliseconds. On a busy machine the key can go
  // astray, to a window that took the focus meanwhile, so it is pressed
  // again after a while.
  constexpr auto answer_wait = std::chrono::seconds(3);
  for (int tries = 0; tries < 10; ++tries) {
    std::filesystem::remove(cursor_file);
    remove_printed(folder_);
    xdotool({"key", "F12"});
    auto end = std::chrono::steady_clock::now() + answer_wait;
    while (!answered() && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (answered())
      return {trimmed_lines(without_fillers(rows)),
              trimmed_lines(read_file(folder_ + "/report.text")),
              std::stoi(cursor.substr(cursor.find(';') + 1)) - 1};
  }
  throw std::runtime_error("xterm did not show its screen");
}

void xterm_window::close_window() {
  // xdotool asks the X server to end xterm's connection, as a window
  // manager does when xterm does not answer the close button itself.
  xdotool({"windowkill", window_});
}

void xterm_window::resize(int columns, int rows) {
  rows_ = rows;
  // In the window's own units, columns and rows; xdotool waits until the
  // window has its new size.
  xdotool({"windowsize", "--usehints", "--sync", window_,
           std::to_string(columns), std::to_string(rows_)});
}

xterm_session::xterm_session(const std::string& program, const std::string& dir,
                             int columns, int rows)
    : terminal_session(dir),
      dir_(dir),
      columns_(columns),
      rows_(rows),
      server_(dir),
      window_(server_, dir + "/.xterm", shell_command(program), columns, rows) {
}

xterm_session::xterm_session(bash_prompt, const std::string& dir, int columns,
                             int rows)
    : terminal_session(dir),
      dir_(dir),
      columns_(columns),
      rows_(rows),
      server_(dir),
      window_(server_, dir + "/.xterm", bash_command(), columns, rows) {}

void xterm_session::type(const std::string& text) {
  server_.add_keys(text);
  window_.xdotool({"type", "--", text});
}

void xterm_session::press(const std::string& key_name) {
  std::string key = key_name;
  if (key == "Enter")
    key = "Return";
  else if (key == "BSpace")
    key = "BackSpace";
  else if (key.rfind("C-", 0) == 0)
    key = "ctrl+" + key.substr(2);
  window_.xdotool({"key", "--", key});
}

std::string xterm_session::screen() {
  return window_.look().rows;
}

std::string xterm_session::joined_screen() {
  return window_.look().joined;
}

int xterm_session::cursor_x() {
  return window_.look().cursor_x;
}

void xterm_session::resize(int columns) {
  resize(columns, rows_);
}

void xterm_session::resize(int columns, int rows) {
  window_.resize(columns, rows);
  columns_ = columns;
  rows_ = rows;
}

void xterm_session::close_window() {
  window_.close_window();
}

void xterm_session::paste(const std::string& text) {
  // The other window takes the selection as a program in it asks (OSC 52,
  // which xterm allows only where window operations are allowed).
  std::string folder = dir_ + "/.xterm-selection";
  selection_owner_.reset();
  selection_owner_ = std::make_unique<xterm_window>(
      server_, folder,
      "printf '\\033]52;p;%s\\a' \"$(printf '%s' \"$SELECTION\" | base64 | "
      "tr -d '\\n')\"; : >" +
          shell_quoted(folder + "/selected") + "; exec sleep 100000",
      columns_, rows_, std::vector<std::string>{"SELECTION=" + text},
      std::vector<std::string>{"XTerm*allowWindowOps: true"});
  if (!wait_until(
          [&] { return std::filesystem::exists(folder + "/selected"); }))
    throw std::runtime_error("no window took the selection");
  // Once it shows its screen, it has read what came before.
  selection_owner_->look();
  window_.xdotool({"key", "shift+Insert"});
}

int xterm_session::cursor_after(const std::string& bytes) {
  std::string folder = dir_ + "/.xterm-fresh";
  xterm_window fresh(server_, folder,
                     "printf '%s' \"$SHOWN\"; : >" +
                         shell_quoted(folder + "/shown") +
                         "; exec sleep 100000",
                     columns_, rows_, {"SHOWN=" + bytes});
  // Once the bytes are written, xterm has shown them when two looks agree.
  xterm_window::view last{"", "", -1};
  if (!wait_until([&] {
        if (!std::filesystem::exists(folder + "/shown"))
          return false;
        xterm_window::view now = fresh.look();
        bool same = now.rows == last.rows && now.cursor_x == last.cursor_x;
        last = now;
        return same;
      }))
    return -1;
  return last.cursor_x;
}
