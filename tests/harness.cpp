#include "tests/harness.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "record/person_record.h"

namespace {

// Deadlines only stop a broken test from hanging; no assertion depends on
// how fast anything runs.
constexpr int deadline_ms = 30000;

using clock_type = std::chrono::steady_clock;

int remaining_ms(clock_type::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - clock_type::now());
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

clock_type::time_point deadline_from_now() {
  return clock_type::now() + std::chrono::milliseconds(deadline_ms);
}

void check(bool ok, const char* what) {
  if (!ok)
    throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

void write_all(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t count = write(fd, bytes.data() + done, bytes.size() - done);
    if (count < 0 && errno == EINTR)
      continue;
    check(count > 0, "write");
    done += static_cast<std::size_t>(count);
  }
}

[[noreturn]] void exec_program(const std::string& program,
                               const std::string& dir,
                               const std::vector<std::string>& arguments = {}) {
  if (chdir(dir.c_str()) != 0)
    _exit(126);
  std::vector<std::string> words = program_command(program);
  words.insert(words.end(), arguments.begin(), arguments.end());
  exec_words(words);
}

// Reads the child's output, and its errors where errors is open, until it
// closes them, then reaps the child.
run_result collect(pid_t child, int output, int errors = -1) {
  run_result result{};
  auto deadline = deadline_from_now();
  pollfd streams[2] = {{output, POLLIN, 0}, {errors, POLLIN, 0}};
  std::string* texts[2] = {&result.output, &result.errors};
  char chunk[4096];
  while (streams[0].fd >= 0 || streams[1].fd >= 0) {
    int count = poll(streams, 2, remaining_ms(deadline));
    if (count < 0 && errno == EINTR)
      continue;
    if (count == 0) {
      kill(child, SIGKILL);
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (streams[i].fd < 0 || streams[i].revents == 0)
        continue;
      ssize_t got = read(streams[i].fd, chunk, sizeof chunk);
      if (got < 0 && errno == EINTR)
        continue;
      if (got <= 0) {
        close(streams[i].fd);
        streams[i].fd = -1;
        continue;
      }
      texts[i]->append(chunk, static_cast<std::size_t>(got));
    }
  }
  for (pollfd& stream : streams)
    if (stream.fd >= 0)
      close(stream.fd);
  waitpid(child, &result.status, 0);
  return result;
}

// In a child process: limits the size of the files it writes to limit
// bytes, as `ulimit -f` does, with SIGXFSZ at its default action, as a shell
// leaves it, whatever the test itself was started with. A Windows program
// under Wine knows no such signal, and Wine leaves it as it finds it: there
// it is ignored, as Windows has it.
void limit_file_size(long limit) {
  rlimit value = {static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
  signal(SIGXFSZ, getenv("PEOPLE_TEST_WRAPPER") != nullptr ? SIG_IGN : SIG_DFL);
  if (setrlimit(RLIMIT_FSIZE, &value) != 0)
    _exit(125);
}

// Runs the program with input (none at all where it is null) on a pipe and
// its output read from another; its errors too, where keep_errors says so.
// A file size limit below zero is none. The closed stream, where it is one
// of the three, is left closed.
run_result run(const std::string& program, const std::string& dir,
               const std::string* input,
               const std::vector<std::string>& arguments = {},
               bool keep_errors = false, long file_size_limit = -1,
               int closed_stream = -1) {
  int to_child[2];
  int from_child[2];
  int errors_from_child[2] = {-1, -1};
  check(pipe2(to_child, O_CLOEXEC) == 0, "pipe");
  check(pipe2(from_child, O_CLOEXEC) == 0, "pipe");
  if (keep_errors)
    check(pipe2(errors_from_child, O_CLOEXEC) == 0, "pipe");
  pid_t child = fork();
  check(child >= 0, "fork");
  if (child == 0) {
    if (input != nullptr)
      dup2(to_child[0], STDIN_FILENO);
    else
      close(STDIN_FILENO);
    dup2(from_child[1], STDOUT_FILENO);
    if (keep_errors)
      dup2(errors_from_child[1], STDERR_FILENO);
    if (closed_stream >= 0)
      close(closed_stream);
    if (file_size_limit >= 0)
      limit_file_size(file_size_limit);
    exec_program(program, dir, arguments);
  }
  close(to_child[0]);
  close(from_child[1]);
  if (keep_errors)
    close(errors_from_child[1]);
  // The inputs of the tests fit into a pipe's buffer, so writing all of it
  // first cannot block on a child that waits for its output to be read.
  signal(SIGPIPE, SIG_IGN);
  // A program may end without reading all of its input.
  if (input != nullptr)
    write(to_child[1], input->data(), input->size());
  close(to_child[1]);
  return collect(child, from_child[0], errors_from_child[0]);
}

void report_value(int fd, int value) {
  if (write(fd, &value, sizeof value) != sizeof value)
    _exit(1);
}

}  // namespace

// PEOPLE_PROGRAM_DIR and PEOPLE_PROGRAM_SUFFIX, when set, point the tests at
// programs built elsewhere, such as the Windows ones run under Wine.
// PEOPLE_TEST_WRAPPER, when set, is a command that runs each program, such
// as a memory checker: its words, split at spaces, go before the program.
std::vector<std::string> program_command(const std::string& program) {
  std::vector<std::string> words;
  if (const char* wrapper = getenv("PEOPLE_TEST_WRAPPER")) {
    std::istringstream split(wrapper);
    for (std::string word; split >> word;)
      words.push_back(word);
  }
  words.push_back(program);
  return words;
}

void exec_words(std::vector<std::string> words) {
  std::vector<char*> arguments;
  for (std::string& word : words)
    arguments.push_back(word.data());
  arguments.push_back(nullptr);
  execvp(arguments[0], arguments.data());
  _exit(127);
}

std::string program_path(const std::string& name) {
  const char* dir = getenv("PEOPLE_PROGRAM_DIR");
  const char* suffix = getenv("PEOPLE_PROGRAM_SUFFIX");
  return std::string(dir ? dir : PEOPLE_PROGRAM_DIR) + "/" + name +
         (suffix ? suffix : "");
}

// The helpers come from the tests' own build, wherever the programs do.
std::string test_tool_path(const std::string& name) {
  return std::string(PEOPLE_TEST_TOOL_DIR) + "/" + name;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

temp_dir::temp_dir() {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "people-test-XXXXXX").string();
  check(mkdtemp(pattern.data()) != nullptr, "mkdtemp");
  path_ = pattern;
}

temp_dir::~temp_dir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string temp_dir::file(const std::string& name) const {
  return path_ + "/" + name;
}

run_result run_piped(const std::string& program, const std::string& dir,
                     const std::string& input) {
  return run(program, dir, &input);
}

run_result run_piped_with_file_size_limit(const std::string& program,
                                          const std::string& dir,
                                          const std::string& input,
                                          long limit) {
  return run(program, dir, &input, {}, false, limit);
}

run_result run_without_input(const std::string& program,
                             const std::string& dir) {
  return run(program, dir, nullptr);
}

run_result run_with_closed_stream(const std::string& program,
                                  const std::string& dir, int stream,
                                  const std::string& input) {
  return run(program, dir, stream == STDIN_FILENO ? nullptr : &input, {},
             stream != STDERR_FILENO, -1, stream);
}

run_result run_with_arguments(const std::string& program,
                              const std::string& dir,
                              const std::vector<std::string>& arguments,
                              const std::string& input) {
  return run(program, dir, &input, arguments, true);
}

int run_with_output_to(const std::string& program, const std::string& dir,
                       const std::string& output_path) {
  pid_t child = start_with_output_to(program, dir, output_path);
  int status = -1;
  waitpid(child, &status, 0);
  return status;
}

pid_t start_with_output_to(const std::string& program, const std::string& dir,
                           const std::string& output_path) {
  pid_t child = fork();
  check(child >= 0, "fork");
  if (child == 0) {
    int output = open(output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (output < 0)
      _exit(125);
    dup2(output, STDOUT_FILENO);
    close(STDIN_FILENO);
    exec_program(program, dir);
  }
  return child;
}

bool holds_open(pid_t pid, const std::string& path) {
  std::error_code error;
  auto wanted = std::filesystem::canonical(path, error);
  std::string fds = "/proc/" + std::to_string(pid) + "/fd";
  for (const auto& fd : std::filesystem::directory_iterator(fds, error)) {
    if (std::filesystem::read_symlink(fd.path(), error) == wanted)
      return true;
  }
  return false;
}

namespace {

pty_options options_for(const std::string& term, const std::string& locale,
                        const std::vector<std::string>& arguments) {
  pty_options options;
  options.term = term;
  options.locale = locale;
  options.arguments = arguments;
  return options;
}

}  // namespace

pty_program::pty_program(const std::string& program, const std::string& dir,
                         const std::string& term, const std::string& locale,
                         const std::vector<std::string>& arguments)
    : pty_program(program, dir, options_for(term, locale, arguments)) {}

pty_program::pty_program(const std::string& program, const std::string& dir,
                         const pty_options& options) {
  // Settle on the settings the terminal starts with, so that the test can
  // compare against them whatever the program does.
  int probe_master;
  int probe_slave;
  check(openpty(&probe_master, &probe_slave, nullptr, nullptr, nullptr) == 0,
        "openpty");
  check(tcgetattr(probe_slave, &original_) == 0, "tcgetattr");
  close(probe_master);
  close(probe_slave);
  for (const auto& [index, value] : options.control_characters)
    original_.c_cc[index] = value;

  int report[2];
  int release[2];
  check(pipe2(report, O_CLOEXEC) == 0, "pipe");
  check(pipe2(release, O_CLOEXEC) == 0, "pipe");
  winsize size{};
  size.ws_row = 24;
  size.ws_col = 80;
  shell_ = forkpty(&master_, nullptr, &original_, &size);
  check(shell_ >= 0, "forkpty");
  if (shell_ > 0)
    fcntl(master_, F_SETFD, FD_CLOEXEC);
  if (shell_ == 0) {
    // The job-control shell: runs the program as the foreground job of the
    // terminal, reports its pid and every change of its state, and keeps the
    // terminal open until the test lets it go.
    close(report[0]);
    close(release[1]);
    // Lives on when the terminal hangs up, to report how the program ended.
    signal(SIGHUP, SIG_IGN);
    setenv("TERM", options.term.c_str(), 1);
    setenv("LC_ALL", options.locale.c_str(), 1);
    pid_t job = fork();
    if (job == 0) {
      setpgid(0, 0);
      signal(SIGTTOU, SIG_IGN);
      tcsetpgrp(STDIN_FILENO, getpid());
      signal(SIGTTOU, SIG_DFL);
      signal(SIGHUP, SIG_DFL);
      if (options.file_size_limit >= 0)
        limit_file_size(options.file_size_limit);
      exec_program(program, dir, options.arguments);
    }
    setpgid(job, job);
    report_value(report[1], job);
    int status;
    do {
      if (waitpid(job, &status, WUNTRACED | WCONTINUED) != job)
        _exit(1);
      report_value(report[1], status);
    } while (!WIFEXITED(status) && !WIFSIGNALED(status));
    char ignored;
    while (read(release[0], &ignored, 1) > 0) {
    }
    _exit(0);
  }
  close(report[1]);
  close(release[0]);
  report_ = report[0];
  release_ = release[1];
  int job;
  check(read_report(&job, deadline_ms), "the test shell did not start");
  pid_ = job;
}

pty_program::~pty_program() {
  if (!ended_ && pid_ > 0)
    kill(pid_, SIGKILL);
  release_shell();
  if (shell_ > 0) {
    kill(shell_, SIGKILL);
    waitpid(shell_, nullptr, 0);
  }
  close(master_);
  close(report_);
}

termios pty_program::current_settings() const {
  termios settings{};
  tcgetattr(master_, &settings);
  return settings;
}

bool pty_program::read_screen(int wait_ms) {
  if (master_ < 0)
    return false;
  pollfd ready = {master_, POLLIN, 0};
  if (poll(&ready, 1, wait_ms) <= 0)
    return false;
  char chunk[1 << 16];
  ssize_t got = read(master_, chunk, sizeof chunk);
  if (got <= 0)
    return false;
  screen_.append(chunk, static_cast<std::size_t>(got));
  return true;
}

bool pty_program::read_report(int* value, int wait_ms) {
  pollfd ready = {report_, POLLIN, 0};
  if (poll(&ready, 1, wait_ms) <= 0)
    return false;
  return read(report_, value, sizeof *value) == sizeof *value;
}

bool pty_program::wait_for_program_mode() {
  auto deadline = deadline_from_now();
  while (current_settings().c_lflag & ICANON) {
    if (remaining_ms(deadline) == 0)
      return false;
    read_screen(5);
  }
  return true;
}

namespace {

// The state letter of the process in /proc/PID/stat ('S' for asleep, 'Z'
// for ended), or 0 when it is gone.
char process_state(pid_t pid) {
  // Read as a line, since a process that ends while it is read gives an
  // error rather than an end.
  std::string stat;
  std::getline(std::ifstream("/proc/" + std::to_string(pid) + "/stat"), stat);
  auto after_name = stat.rfind(") ");
  return after_name == std::string::npos ? 0 : stat[after_name + 2];
}

// The bytes waiting to be read on a terminal.
int unread_bytes(int terminal) {
  int count = 0;
  return ioctl(terminal, FIONREAD, &count) == 0 ? count : -1;
}

// Whether the process has ended: gone, or left to be waited for.
bool has_ended(pid_t pid) {
  char state = process_state(pid);
  return state == 0 || state == 'Z';
}

}  // namespace

bool pty_program::wait_for(const std::string& text) {
  return wait_for_text(text, false);
}

bool pty_program::wait_for_while_running(const std::string& text) {
  return wait_for_text(text, true);
}

bool pty_program::wait_for_text(const std::string& text, bool while_running) {
  auto deadline = deadline_from_now();
  std::string::size_type from = searched_;
  for (;;) {
    auto found = screen_.find(text, from);
    if (found != std::string::npos) {
      searched_ = found + text.size();
      return true;
    }
    // Only text that arrives from now on can complete a match.
    if (screen_.size() >= text.size())
      from = std::max(from, screen_.size() - text.size() + 1);
    if (remaining_ms(deadline) == 0 || (while_running && has_ended(pid_)))
      return false;
    read_screen(while_running ? 5 : remaining_ms(deadline));
  }
}

bool pty_program::wait_until_stopped() {
  int status;
  while (read_report(&status, deadline_ms)) {
    if (WIFSTOPPED(status))
      return true;
  }
  return false;
}

bool pty_program::wait_until_unread(int count) {
  auto deadline = deadline_from_now();
  while (unread_keys() != count) {
    if (remaining_ms(deadline) == 0)
      return false;
    usleep(1000);
  }
  return true;
}

int pty_program::unread_keys() const {
  char name[128];
  if (ptsname_r(master_, name, sizeof name) != 0)
    return -1;
  int terminal = open(name, O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (terminal < 0)
    return -1;
  int count = unread_bytes(terminal);
  close(terminal);
  return count;
}

// Waiting for a key is taken as asleep with every typed key read and all it
// wrote read from the screen. Which call it sleeps in is not looked at:
// read, poll, ppoll, select and pselect6 all wait for a key, and under an
// emulator such as qemu-user /proc/PID/syscall names what the emulator
// called on the host, by the host's numbers, not what the program called.
bool pty_program::wait_until_waiting_for_key() {
  auto deadline = deadline_from_now();
  for (;;) {
    char state = process_state(pid_);
    if (state == 'S' && unread_keys() == 0 && unread_bytes(master_) == 0)
      return true;
    if (state == 0 || state == 'Z' || remaining_ms(deadline) == 0)
      return false;
    read_screen(2);
  }
}

void pty_program::type(const std::string& bytes) {
  write_all(master_, bytes);
}

bool pty_program::type_echoed(const std::string& text) {
  for (char c : text) {
    type(std::string(1, c));
    if (!wait_for(std::string(1, c)))
      return false;
  }
  return true;
}

void pty_program::resume() {
  kill(pid_, SIGCONT);
}

void pty_program::hang_up() {
  close(master_);
  master_ = -1;
}

void pty_program::resize(int columns, int rows) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  check(ioctl(master_, TIOCSWINSZ, &size) == 0, "TIOCSWINSZ");
}

int pty_program::wait_for_exit() {
  int status = -1;
  while (read_report(&status, deadline_ms)) {
    if (WIFEXITED(status) || WIFSIGNALED(status)) {
      ended_ = true;
      break;
    }
  }
  // The shell still holds the terminal open, reading nothing.
  unread_at_exit_ = unread_keys();
  at_exit_ = current_settings();
  // With the shell gone the terminal closes, and everything the program
  // wrote can be read up to its end.
  release_shell();
  auto deadline = deadline_from_now();
  while (remaining_ms(deadline) > 0 && read_screen(remaining_ms(deadline))) {
  }
  return status;
}

void pty_program::release_shell() {
  if (release_ >= 0)
    close(release_);
  release_ = -1;
}

bool same_settings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag &&
         a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

std::string describe_settings(const termios& settings) {
  std::ostringstream out;
  out << std::hex << "iflag " << settings.c_iflag << " oflag "
      << settings.c_oflag << " cflag " << settings.c_cflag << " lflag "
      << settings.c_lflag;
  return out.str();
}

piped_program::piped_program(const std::string& program,
                             const std::string& dir) {
  int to_child[2];
  int from_child[2];
  check(pipe2(to_child, O_CLOEXEC) == 0, "pipe");
  check(pipe2(from_child, O_CLOEXEC) == 0, "pipe");
  pid_ = fork();
  check(pid_ >= 0, "fork");
  if (pid_ == 0) {
    dup2(to_child[0], STDIN_FILENO);
    dup2(from_child[1], STDOUT_FILENO);
    exec_program(program, dir);
  }
  close(to_child[0]);
  close(from_child[1]);
  input_ = to_child[1];
  // The output is left unread; the dialogue of these tests fits into the
  // pipe's buffer.
  output_ = from_child[0];
}

piped_program::~piped_program() {
  if (pid_ > 0)
    kill_and_wait(SIGKILL);
  close(input_);
  close(output_);
}

void piped_program::feed(const std::string& bytes) {
  write_all(input_, bytes);
}

run_result piped_program::finish() {
  close(input_);
  input_ = -1;
  run_result result = collect(pid_, output_);
  output_ = -1;
  pid_ = -1;
  return result;
}

bool piped_program::has_ended() const {
  siginfo_t info{};
  return waitid(P_PID, static_cast<id_t>(pid_), &info,
                WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == pid_;
}

int piped_program::kill_and_wait(int signal_number) {
  int status = -1;
  if (pid_ > 0) {
    kill(pid_, signal_number);
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }
  return status;
}

bool wait_for_file_size(const std::string& path, long size) {
  auto deadline = deadline_from_now();
  for (;;) {
    struct stat status;
    if (stat(path.c_str(), &status) == 0 && status.st_size == size)
      return true;
    if (remaining_ms(deadline) == 0)
      return false;
    usleep(2000);
  }
}

std::string record_bytes(const std::string& name, int age, double height) {
  person_record person{};
  std::memcpy(person.name, name.data(), name.size());
  person.age = age;
  person.height = height;
  to_file_order(&person, 1);
  return std::string(reinterpret_cast<const char*>(&person), sizeof person);
}

bool exited_with(int status, int code) {
  return WIFEXITED(status) && WEXITSTATUS(status) == code;
}

bool killed_by(int status, int signal_number) {
  return WIFSIGNALED(status) && WTERMSIG(status) == signal_number;
}

const std::string clear_screen = "\x1B[H\x1B[2J";
const std::string screen_again = "\x1B[2H\x1B[J\x1B[H\x1B[K";
const std::string answer_start =
    "\x1B"
    "D\x1B[1A\x1B"
    "7";
const std::string answer_again =
    "\x1B"
    "8\x1B[J";

std::string on_screen(const std::string& text) {
  std::string screen;
  for (char c : text) {
    if (c == '\n')
      screen += '\r';
    screen += c;
  }
  return screen;
}

std::string piped_dialogue(int people) {
  std::string dialogue;
  for (int i = 0; i < people; ++i)
    dialogue +=
        "\nPodaj nazwe: \nPodaj wiek: \nPodaj wysokosc: \nCzy dodac nowe "
        "dane? (y/n)? ";
  return dialogue;
}

void enter_person(pty_program& program, const std::string& name,
                  const std::string& age, const std::string& height,
                  const std::string& more) {
  ASSERT_TRUE(program.wait_for("Podaj nazwe: ")) << program.screen();
  ASSERT_TRUE(program.type_echoed(name)) << program.screen();
  program.type("\r");
  finish_person(program, age, height, more);
}

void finish_person(pty_program& program, const std::string& age,
                   const std::string& height, const std::string& more) {
  ASSERT_TRUE(program.wait_for("Podaj wiek: ")) << program.screen();
  ASSERT_TRUE(program.type_echoed(age)) << program.screen();
  program.type("\r");
  ASSERT_TRUE(program.wait_for("Podaj wysokosc: ")) << program.screen();
  ASSERT_TRUE(program.type_echoed(height)) << program.screen();
  program.type("\r");
  ASSERT_TRUE(program.wait_for("(y/n)? ")) << program.screen();
  program.type(more);
}

std::string shown(const std::string& name, const std::string& age,
                  const std::string& height) {
  return "\nNazwa: " + name + "\nWiek: " + age + "\nWysokosc: " + height + "\n";
}

std::string listing_of(const std::string& program, const std::string& file) {
  temp_dir dir;
  write_file(dir.data_file(), file);
  run_result result = run_without_input(program, dir.path());
  EXPECT_TRUE(exited_with(result.status, 0))
      << program << ": " << result.status;
  return result.output;
}

long peak_memory_kb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0)
      return std::stol(line.substr(6));
  }
  return -1;
}
