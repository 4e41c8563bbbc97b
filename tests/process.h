// Starting processes for the tests, and waiting for them: every child
// process of the tests starts here.
#pragma once

#include <sys/ioctl.h>
#include <sys/types.h>
#include <termios.h>

#include <functional>
#include <string>
#include <vector>

// Stand for one of the standard streams in a process_setup: the test's
// own, or closed, as `program <&-` leaves it.
constexpr int inherited_stream = -1;
constexpr int closed_stream = -2;

// How a child process starts. It starts with every signal that the test
// ignores at its default action, as from a shell's prompt, unless it is
// among ignored_signals.
struct process_setup {
  // The command, found on the PATH. A child that cannot run it ends with
  // status 127.
  std::vector<std::string> words;
  // What the child runs in place of a command, its return the child's exit
  // status.
  std::function<int()> instead;
  // Where it runs, empty for the test's own directory; a child that cannot
  // go there ends with status 126.
  std::string dir;
  // Settings ("NAME=value") on top of the test's environment.
  std::vector<std::string> environment;
  // The descriptors that become its standard input, output and error.
  int streams[3] = {inherited_stream, inherited_stream, inherited_stream};
  // The size limit of the files it writes, as `ulimit -f` sets it; below
  // zero, none.
  long file_size_limit = -1;
  std::vector<int> ignored_signals;
  // A process group of its own, made the foreground job of its terminal,
  // as a job-control shell starts a job.
  bool foreground_job = false;
  // Where set, the child starts on a new pseudo-terminal with these
  // settings and this size, as its controlling terminal and standard
  // streams; the master side is left here, closed on exec.
  int* terminal_master = nullptr;
  termios terminal_settings{};
  winsize terminal_size{};
};

// Starts the child; throws when it cannot.
pid_t start_process(const process_setup& setup);

// Waits for the child to end and returns its wait status, or -1 when it
// cannot be waited for.
int wait_for_process(pid_t pid);

struct run_result {
  int status;  // as waitpid reports it
  std::string output;
  std::string errors;  // where the run kept them
};

// Runs the child to its end: input (where it is not null) on a pipe as its
// standard input, its standard output read from another pipe, and its
// standard error too where keep_errors says so, as collect_output reads
// them. A standard output or error that the setup already gives (closed,
// or a descriptor) stays as it is, and reads as empty.
run_result run_process(process_setup setup, const std::string* input,
                       bool keep_errors = false);

// Reads the child's standard output from output, and its standard error
// from errors where that is open, until it closes them, then waits for the
// child to end; a child that is still running at the deadline is killed.
// Closes both.
run_result collect_output(pid_t child, int output, int errors = -1);

// Runs a command and returns what it printed; throws when it fails.
std::string command_output(const std::vector<std::string>& words);

// Writes all the bytes to fd; throws when it cannot.
void write_all(int fd, const std::string& bytes);

bool exited_with(int status, int code);
bool killed_by(int status, int signal_number);
