#include "tests/pty_program.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tests/deadline.h"
#include "tests/process.h"
#include "tests/programs.h"

namespace {

void check(bool ok, const char* what) {
  if (!ok)
    throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

void report_value(int fd, int value) {
  if (write(fd, &value, sizeof value) != sizeof value)
    _exit(1);
}

// The job-control shell, the terminal's session leader: runs the job as
// the foreground job of the terminal, reports its pid and every change of
// its state, and keeps the terminal open until the test lets it go.
int job_control_shell(const process_setup& job, int report, int release) {
  pid_t pid;
  try {
    pid = start_process(job);
  } catch (const std::exception&) {
    return 1;
  }
  setpgid(pid, pid);
  report_value(report, pid);
  int status;
  do {
    if (waitpid(pid, &status, WUNTRACED | WCONTINUED) != pid)
      return 1;
    report_value(report, status);
  } while (!WIFEXITED(status) && !WIFSIGNALED(status));
  char ignored;
  while (read(release, &ignored, 1) > 0) {
  }
  return 0;
}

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
  if (!options.echo)
    original_.c_lflag &= ~static_cast<tcflag_t>(ECHO);

  int report[2];
  int release[2];
  check(pipe2(report, O_CLOEXEC) == 0, "pipe");
  check(pipe2(release, O_CLOEXEC) == 0, "pipe");
  process_setup job;
  job.words = program_command(program);
  job.words.insert(job.words.end(), options.arguments.begin(),
                   options.arguments.end());
  job.dir = dir;
  job.foreground_job = true;
  job.streams[STDOUT_FILENO] = options.output;
  if (options.file_size_limit >= 0)
    limit_file_size(job, options.file_size_limit);
  process_setup shell;
  shell.terminal_master = &master_;
  shell.terminal_settings = original_;
  shell.terminal_size.ws_row = 24;
  shell.terminal_size.ws_col = 80;
  // Lives on when the terminal hangs up, to report how the program ended.
  shell.ignored_signals = {SIGHUP};
  shell.environment = {"TERM=" + options.term, "LC_ALL=" + options.locale};
  shell.instead = [&] {
    close(report[0]);
    close(release[1]);
    return job_control_shell(job, report[1], release[0]);
  };
  shell_ = start_process(shell);
  close(report[1]);
  close(release[0]);
  report_ = report[0];
  release_ = release[1];
  int job_pid;
  check(read_report(&job_pid, deadline().remaining_ms()),
        "the test shell did not start");
  pid_ = job_pid;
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

bool pty_program::read_output(int wait_ms) {
  if (master_ < 0)
    return false;
  pollfd ready = {master_, POLLIN, 0};
  if (poll(&ready, 1, wait_ms) <= 0)
    return false;
  char chunk[1 << 16];
  ssize_t got = read(master_, chunk, sizeof chunk);
  if (got <= 0)
    return false;
  received_.append(chunk, static_cast<std::size_t>(got));
  text_.add(chunk, static_cast<std::size_t>(got));
  return true;
}

bool pty_program::read_report(int* value, int wait_ms) {
  pollfd ready = {report_, POLLIN, 0};
  if (poll(&ready, 1, wait_ms) <= 0)
    return false;
  return read(report_, value, sizeof *value) == sizeof *value;
}

bool pty_program::wait_for_program_mode() {
  deadline end;
  while (current_settings().c_lflag & ICANON) {
    if (end.passed())
      return false;
    read_output(5);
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
  deadline end;
  std::string::size_type from = searched_;
  for (;;) {
    const std::string& shown = text_.text();
    auto found = shown.find(text, from);
    if (found != std::string::npos) {
      searched_ = found + text.size();
      return true;
    }
    // Only text that arrives from now on can complete a match.
    if (shown.size() >= text.size())
      from = std::max(from, shown.size() - text.size() + 1);
    if (end.passed() || (while_running && has_ended(pid_)))
      return false;
    read_output(while_running ? 5 : end.remaining_ms());
  }
}

bool pty_program::wait_until_stopped() {
  int status;
  while (read_report(&status, deadline().remaining_ms())) {
    if (WIFSTOPPED(status))
      return true;
  }
  return false;
}

bool pty_program::wait_until_unread(int count) {
  return wait_until([&] { return unread_keys() == count; },
                    std::chrono::milliseconds(1));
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
  deadline end;
  for (;;) {
    char state = process_state(pid_);
    if (state == 'S' && unread_keys() == 0 && unread_bytes(master_) == 0)
      return true;
    if (state == 0 || state == 'Z' || end.passed())
      return false;
    read_output(2);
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
  while (read_report(&status, deadline().remaining_ms())) {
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
  deadline end;
  while (end.remaining_ms() > 0 && read_output(end.remaining_ms())) {
  }
  text_.finish();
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
