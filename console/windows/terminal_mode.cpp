// The console's modes on Windows, with the Windows console interfaces.
//
// Keys are read as console key events, without line input and without echo;
// the routines echo what they accept. Text goes to the console as UTF-8, as
// names are stored. The console's own modes come back on every way out: a
// normal end, exit, and Ctrl+C or Ctrl+Break. A console that is closed ends
// the program at once, storing nothing more.
#include "console/windows/terminal_mode.h"

#include <cstdio>
#include <cstdlib>

#include "console/terminal.h"

namespace {

HANDLE input_handle = INVALID_HANDLE_VALUE;
HANDLE output_handle = INVALID_HANDLE_VALUE;
bool input_is_a_console = false;
bool output_is_a_console = false;
DWORD console_input_mode = 0;
UINT console_output_code_page = 0;
volatile LONG program_mode_active = 0;

void leave_program_mode() {
  if (InterlockedExchange(&program_mode_active, 0) == 0)
    return;
  if (input_is_a_console) {
    // What was typed and not read was meant for the program, never for the
    // shell.
    FlushConsoleInputBuffer(input_handle);
    SetConsoleMode(input_handle, console_input_mode);
  }
  if (output_is_a_console)
    SetConsoleOutputCP(console_output_code_page);
}

// Runs on a thread of its own when Ctrl+C or Ctrl+Break is pressed or the
// console is closed; the default handler then ends the process.
BOOL WINAPI on_console_event(DWORD) {
  leave_program_mode();
  return FALSE;
}

void finish_terminal() {
  std::fflush(stdout);
  // The prompt after a program should start a line of its own.
  CONSOLE_SCREEN_BUFFER_INFO screen;
  if (output_is_a_console &&
      !(GetConsoleScreenBufferInfo(output_handle, &screen) &&
        screen.dwCursorPosition.X == 0)) {
    std::fputs("\n", stdout);
    std::fflush(stdout);
  }
  leave_program_mode();
}

}  // namespace

// The program ends as the close of its window ends it, not as if the
// answers had been given.
void end_as_closed() {
  leave_program_mode();
  ExitProcess(STATUS_CONTROL_C_EXIT);
}

void restore_console_at_exit(HANDLE input, bool input_console, DWORD input_mode,
                             HANDLE output, bool output_console) {
  input_handle = input;
  output_handle = output;
  input_is_a_console = input_console;
  output_is_a_console = output_console;
  console_input_mode = input_mode;
  std::atexit(finish_terminal);
}

// The console's mode is the same for reading keys as for output.
void read_flow_control_as_keys() {}

void enter_console_mode() {
  console_output_code_page = GetConsoleOutputCP();
  SetConsoleCtrlHandler(on_console_event, TRUE);
  program_mode_active = 1;
  if (output_is_a_console)
    SetConsoleOutputCP(CP_UTF8);
  if (input_is_a_console)
    SetConsoleMode(input_handle, ENABLE_PROCESSED_INPUT);
}
