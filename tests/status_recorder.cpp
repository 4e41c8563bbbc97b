// status_recorder FILE COMMAND...: runs the command in the foreground of the
// terminal, as a shell runs it, and writes its wait status, as waitpid
// reports it, to FILE once it has ended.
//
// A shell that the terminal's hang-up ends cannot tell how its job ended;
// this recorder lives on instead: it ignores the signals a terminal sends
// (SIGHUP, SIGINT, SIGQUIT), and the command starts with them at their
// default action, as from a login shell's prompt.
#include <errno.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

int main(int argc, char* argv[]) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: status_recorder FILE COMMAND...\n");
    return 2;
  }
  const int terminal_signals[] = {SIGHUP, SIGINT, SIGQUIT};
  for (int signal_number : terminal_signals)
    signal(signal_number, SIG_IGN);
  pid_t child = fork();
  if (child < 0)
    return 1;
  if (child == 0) {
    for (int signal_number : terminal_signals)
      signal(signal_number, SIG_DFL);
    execvp(argv[2], argv + 2);
    _exit(127);
  }
  int status;
  while (waitpid(child, &status, 0) < 0)
    if (errno != EINTR)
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
