// The console on Windows started: which standard streams are consoles, the
// screen's output, the keys and then the console's mode.
#include "console/terminal.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

#include "console/locale_encoding.h"
#include "console/windows/keys.h"
#include "console/windows/screen_output.h"
#include "console/windows/terminal_mode.h"

standard_streams start_terminal() {
  // The data is the same bytes on every platform: no line-end translation.
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  // Whole texts go to the console in one write, flushed after each: the
  // console would show each byte of a character written alone as one that
  // is no character. The buffer holds the largest text there is, the
  // programs' output block.
  static char output_buffer[1 << 16];
  std::setvbuf(stdout, output_buffer, _IOFBF, sizeof output_buffer);
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD input_mode = 0;
  DWORD output_mode;
  bool input_console = GetConsoleMode(input, &input_mode) != 0;
  bool output_console = GetConsoleMode(output, &output_mode) != 0;
  start_screen_output(output, output_console);
  start_keys(input);
  restore_console_at_exit(input, input_console, input_mode, output,
                          output_console);
  standard_streams use = {
      input_console, output_console, locale_encoding(),
      output_console || GetFileType(output) == FILE_TYPE_PIPE};
  if (use.input || use.output)
    enter_console_mode();
  return use;
}
