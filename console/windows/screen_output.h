// What the programs print on Windows, and the answer drawn again.
#pragma once

#include <windows.h>

// What the programs print goes to this handle, a console where
// output_console says so.
void start_screen_output(HANDLE output, bool output_console);
