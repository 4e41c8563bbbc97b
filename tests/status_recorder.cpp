// status_recorder FILE COMMAND...: runs the command in the foreground of the
// terminal, as a shell runs it, and writes its wait status, as waitpid
// reports it, to FILE once it has ended.
//
// A shell that the terminal's hang-up ends cannot tell how its job ended;
// this recorder lives on instead: it ignores the signals a terminal sends
// (SIGHUP, SIGINT, SIGQUIT), and the command starts with them at their
// default action, as from a login shell's prompt. Ctrl+Z stops the
// recorder only once the command has stopped, so that the shell, which
// watches the recorder, sees its job stopped when the command is.
#include <errno.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstdio>
#include <exception>
#include <string>

#include "tests/process.h"

namespace {

// Stops the recorder as the command was stopped, by the same signal.
void stop_like_the_command(int signal_number) {
  struct sigaction stop = {};
  struct sigaction before;
  stop.sa_handler = SIG_DFL;
  sigaction(signal_number, &stop, &before);
  raise(signal_number);
  sigaction(signal_number, &before, nullptr);
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: status_recorder FILE COMMAND...\n");
    return 2;
  }
  for (int signal_number : {SIGHUP, SIGINT, SIGQUIT, SIGTSTP})
    signal(signal_number, SIG_IGN);
  process_setup command;
  command.words.assign(argv + 2, argv + argc);
  pid_t child;
  try {
    child = start_process(command);
  } catch (const std::exception&) {
    return 1;
  }
  int status;
  do {
    while (waitpid(child, &status, WUNTRACED) < 0)
      if (errno != EINTR)
        return 1;
    if (WIFSTOPPED(status))
      stop_like_the_command(WSTOPSIG(status));
  } while (WIFSTOPPED(status));
  // Written whole under another name first, so that a reader never sees
  // half of it.
  std::string part = std::string(argv[1]) + ".part";
  std::FILE* file = std::fopen(part.c_str(), "w");
  if (file == nullptr || std::fprintf(file, "%d\n", status) < 0 ||
      std::fclose(file) != 0 || std::rename(part.c_str(), argv[1]) != 0)
    return 1;
  return 0;
}
