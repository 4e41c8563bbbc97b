// status_recorder FILE COMMAND...: runs the command in the foreground of the
// terminal, as a shell runs it, and writes its wait status, as waitpid
// reports it, to FILE once it has ended.
//
// A shell that the terminal's hang-up ends cannot tell how its job ended;
// this recorder lives on instead: it ignores the signals a terminal sends
// (SIGHUP, SIGINT, SIGQUIT), and the command starts with them at their
// default action, as from a login shell's prompt.
#include <signal.h>

#include <cstdio>
#include <exception>
#include <string>

#include "tests/process.h"

int main(int argc, char* argv[]) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: status_recorder FILE COMMAND...\n");
    return 2;
  }
  for (int signal_number : {SIGHUP, SIGINT, SIGQUIT})
    signal(signal_number, SIG_IGN);
  process_setup command;
  command.words.assign(argv + 2, argv + argc);
  int status;
  try {
    status = wait_for_process(start_process(command));
  } catch (const std::exception&) {
    return 1;
  }
  if (status == -1)
    return 1;
  // Written whole under another name first, so that a reader never sees
  // half of it.
  std::string part = std::string(argv[1]) + ".part";
  std::FILE* file = std::fopen(part.c_str(), "w");
  if (file == nullptr || std::fprintf(file, "%d\n", status) < 0 ||
      std::fclose(file) != 0 || std::rename(part.c_str(), argv[1]) != 0)
    return 1;
  return 0;
}
