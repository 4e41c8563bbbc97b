/*
 * Ends the program with status 1, after a key or at once; end_unless_opened chooses which, and
 * returns only when the file is open and neither standard stream is redirected onto it.
 */
#include "program/failure.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/console.h"
#include "console/output_block.h"

void end_after_key(const char* message) {
  write_output(message, std::strlen(message));
  getch();
  std::exit(1);
}

void end_at_once(const char* message, bool not_on_output, bool not_on_errors) {
  if (!not_on_output) {
    write_output(message, std::strlen(message));
    flush_output_block();
  } else if (!not_on_errors) {
    std::fputs(message, stderr);
    // The shell's prompt starts a line of its own, as after the console's
    // output at a terminal.
    if (isatty(2))
      std::fputs("\n", stderr);
  }
  std::exit(1);
}

void end_unless_opened(bool opened, bool not_on_output, bool not_on_errors,
                       const char* message) {
  // Tested before opened: a redirect can leave the file unopened as well, and end_after_key could
  // then write the message into that very file.
  if (not_on_output || not_on_errors)
    end_at_once(message, not_on_output, not_on_errors);
  if (!opened)
    end_after_key(message);
}

std::FILE* opened_or_end(std::FILE* stream, bool not_on_output,
                         bool not_on_errors, const char* message) {
  end_unless_opened(stream != nullptr, not_on_output, not_on_errors, message);
  return stream;
}
