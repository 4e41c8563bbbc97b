// The keys of the console on Windows.
#pragma once

#include <windows.h>

// The keys of the input console are read from this handle.
void start_keys(HANDLE input);
