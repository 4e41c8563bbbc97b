// The terminal on POSIX systems started: which standard streams are
// terminals, the screen's output, the terminal's mode and then its keys.
#include "console/terminal.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "console/locale_encoding.h"
#include "console/posix/keys.h"
#include "console/posix/screen_output.h"
#include "console/posix/terminal_mode.h"

namespace {

bool is_pipe_or_socket(int fd) {
  struct stat status;
  return fstat(fd, &status) == 0 &&
         (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode));
}

// The rest of a paste under way is the program's, never the shell's, also
// where its end mark comes a moment after the last answer.
void finish_paste_at_exit() {
  finish_paste();
}

}  // namespace

standard_streams start_terminal() {
  text_encoding encoding = locale_encoding();
  standard_streams use = {isatty(STDIN_FILENO) == 1, isatty(STDOUT_FILENO) == 1,
                          encoding, false};
  use.output_awaited = use.output || is_pipe_or_socket(STDOUT_FILENO);
  bool cursor_controls = start_screen_output(use.output, encoding);
  restore_terminal_at_exit(use.output);
  if (!use.input)
    return use;
  start_keys(encoding, enter_terminal_mode(cursor_controls));
  show_typed_input(terminal_echoes());
  // Registered after the mode's own end, so that it runs before it.
  std::atexit(finish_paste_at_exit);
  watch_wakes(cursor_controls);
  return use;
}
