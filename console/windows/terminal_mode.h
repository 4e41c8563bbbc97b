// The console's modes on Windows, and the events that end the program:
// Ctrl+C, Ctrl+Break and the console's close.
#pragma once

#include <windows.h>

// Arranges for the console's own modes to come back at the program's end,
// the input console's being input_mode, and for the screen's line to be
// ended there when output is a console.
void restore_console_at_exit(HANDLE input, bool input_console, DWORD input_mode,
                             HANDLE output, bool output_console);

// Switches the consoles to the programs' mode, with the handler that gives
// their own modes back when Ctrl+C or Ctrl+Break is pressed or the console
// is closed.
void enter_console_mode();

// Ends the program as the close of its window does, for a console that
// went away while a key was awaited.
[[noreturn]] void end_as_closed();
