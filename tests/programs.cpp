/*
 * Runs a program in a chosen directory under different arrangements of its standard streams. The
 * run functions build a process_setup with program_setup, change the streams or limits in it, and
 * hand it to run_process or start_process. piped_program instead keeps a program going across
 * several steps: feed and read_until can alternate, then finish or kill_and_wait reaps it and sets
 * pid_ to -1, which tells the destructor that nothing is left to kill. holds_open and
 * peak_memory_kb look at a running process through /proc.
 */
#include "tests/programs.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tests/deadline.h"

namespace {

process_setup program_setup(const std::string& program, const std::string& dir,
                            const std::vector<std::string>& arguments = {}) {
  process_setup setup;
  // The order is wrapper, program, arguments: with the wrapper "tool -q", the program "/b/x" and
  // the argument "a", the child runs tool -q /b/x a.
  setup.words = program_command(program);
  setup.words.insert(setup.words.end(), arguments.begin(), arguments.end());
  setup.dir = dir;
  return setup;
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

std::string program_path(const std::string& name) {
  // The environment wins over the directory built in: with "/b" and ".exe" set, the name "x" gives
  // "/b/x.exe".
  const char* dir = getenv("PEOPLE_PROGRAM_DIR");
  const char* suffix = getenv("PEOPLE_PROGRAM_SUFFIX");
  return std::string(dir ? dir : PEOPLE_PROGRAM_DIR) + "/" + name +
         (suffix ? suffix : "");
}

// The helpers come from the tests' own build, wherever the programs do.
std::string test_tool_path(const std::string& name) {
  return std::string(PEOPLE_TEST_TOOL_DIR) + "/" + name;
}

void limit_file_size(process_setup& setup, long limit) {
  setup.file_size_limit = limit;
  // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of ending the process.
  // The child ignores it after its general reset of signals, so the setting lasts through exec.
  if (getenv("PEOPLE_TEST_WRAPPER") != nullptr)
    setup.ignored_signals.push_back(SIGXFSZ);
}

run_result run_piped(const std::string& program, const std::string& dir,
                     const std::string& input) {
  return run_process(program_setup(program, dir), &input);
}

run_result run_piped_with_file_size_limit(const std::string& program,
                                          const std::string& dir,
                                          const std::string& input,
                                          long limit) {
  process_setup setup = program_setup(program, dir);
  limit_file_size(setup, limit);
  return run_process(setup, &input);
}

run_result run_without_input(const std::string& program,
                             const std::string& dir) {
  process_setup setup = program_setup(program, dir);
  setup.streams[STDIN_FILENO] = closed_stream;
  return run_process(setup, nullptr);
}

run_result run_with_closed_stream(const std::string& program,
                                  const std::string& dir, int stream,
                                  const std::string& input) {
  process_setup setup = program_setup(program, dir);
  setup.streams[stream] = closed_stream;
  // run_process puts a pipe on standard input whenever it gets input, which would undo the closing
  // of that stream; hence null there.
  return run_process(setup, stream == STDIN_FILENO ? nullptr : &input,
                     stream != STDERR_FILENO);
}

run_result run_with_streams(const std::string& program, const std::string& dir,
                            const int (&streams)[3], const std::string& input) {
  process_setup setup = program_setup(program, dir);
  for (int stream = 0; stream < 3; ++stream)
    setup.streams[stream] = streams[stream];
  // Input is passed just for an inherited standard input, since run_process would otherwise
  // replace the descriptor or closed_stream given for it.
  bool piped_input = streams[STDIN_FILENO] == inherited_stream;
  return run_process(setup, piped_input ? &input : nullptr, true);
}

run_result run_with_arguments(const std::string& program,
                              const std::string& dir,
                              const std::vector<std::string>& arguments,
                              const std::string& input) {
  return run_process(program_setup(program, dir, arguments), &input, true);
}

int run_with_output_to(const std::string& program, const std::string& dir,
                       const std::string& output_path) {
  return wait_for_process(start_with_output_to(program, dir, output_path));
}

pid_t start_with_output_to(const std::string& program, const std::string& dir,
                           const std::string& output_path) {
  // Opened by the test before the child changes directory, so a relative output_path starts from
  // the test's directory, not from dir.
  int output =
      open(output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (output < 0)
    throw std::runtime_error("cannot open " + output_path + ": " +
                             std::strerror(errno));
  process_setup setup = program_setup(program, dir);
  setup.streams[STDIN_FILENO] = closed_stream;
  setup.streams[STDOUT_FILENO] = output;
  pid_t child = start_process(setup);
  // The child has its own copy since the fork; closing this one leaves the file open in the child
  // alone.
  close(output);
  return child;
}

bool holds_open(pid_t pid, const std::string& path) {
  std::error_code error;
  // The links under /proc hold resolved paths, so symbolic links in path have to be resolved
  // before comparing.
  auto wanted = std::filesystem::canonical(path, error);
  std::string fds = "/proc/" + std::to_string(pid) + "/fd";
  for (const auto& fd : std::filesystem::directory_iterator(fds, error)) {
    if (std::filesystem::read_symlink(fd.path(), error) == wanted)
      return true;
  }
  return false;
}

long peak_memory_kb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    // From "VmHWM:   1234 kB", substr drops the six characters of the key and stol skips the
    // blanks and stops before the unit, giving 1234. Without such a line, as for a process that
    // has ended, the result is -1.
    if (line.rfind("VmHWM:", 0) == 0)
      return std::stol(line.substr(6));
  }
  return -1;
}

piped_program::piped_program(const std::string& program,
                             const std::string& dir) {
  int to_child[2];
  int from_child[2];
  // Close-on-exec keeps the write end of its own input out of the program, which would otherwise
  // never see that input end.
  if (pipe2(to_child, O_CLOEXEC) != 0 || pipe2(from_child, O_CLOEXEC) != 0)
    throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
  process_setup setup = program_setup(program, dir);
  setup.streams[STDIN_FILENO] = to_child[0];
  setup.streams[STDOUT_FILENO] = from_child[1];
  pid_ = start_process(setup);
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
  // After finish both descriptors are -1, and close then fails without touching another one.
  close(input_);
  close(output_);
}

void piped_program::feed(const std::string& bytes) {
  write_all(input_, bytes);
}

// The text must be the last thing printed before the program waits: for "> ", the output "name> "
// ends the loop, while "> x" reads on. End of output also stops it, so the caller has to check
// what came back.
std::string piped_program::read_until(const std::string& text) {
  std::string so_far;
  deadline limit;
  while (
      !(so_far.size() >= text.size() &&
        so_far.compare(so_far.size() - text.size(), text.size(), text) == 0) &&
      !limit.passed()) {
    pollfd wait{output_, POLLIN, 0};
    if (poll(&wait, 1, limit.remaining_ms()) <= 0)
      continue;
    char bytes[4096];
    ssize_t count = read(output_, bytes, sizeof bytes);
    if (count <= 0)
      break;
    so_far.append(bytes, static_cast<std::size_t>(count));
  }
  return so_far;
}

run_result piped_program::finish() {
  // Closed first, because a program that reads to the end of its input would otherwise not end
  // before the deadline.
  close(input_);
  input_ = -1;
  run_result result = collect_output(pid_, output_);
  // collect_output has already closed this descriptor; -1 keeps the destructor from closing a
  // number that may be in use again.
  output_ = -1;
  pid_ = -1;
  return result;
}

bool piped_program::has_ended() const {
  // While the program runs, WNOHANG makes waitid return 0 with si_pid at zero, so success alone
  // does not mean it has ended. WNOWAIT leaves the status for finish or kill_and_wait.
  siginfo_t info{};
  return waitid(P_PID, static_cast<id_t>(pid_), &info,
                WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == pid_;
}

// Waits with no deadline, so the signal has to be one that ends the program. Returns -1 when it
// was already reaped.
int piped_program::kill_and_wait(int signal_number) {
  int status = -1;
  if (pid_ > 0) {
    kill(pid_, signal_number);
    status = wait_for_process(pid_);
    pid_ = -1;
  }
  return status;
}
