// How a program that cannot go on ends.
#pragma once

// Says why the program cannot go on, waits for a key as a listing's end
// does (not at all where standard output is no terminal), and ends the
// program with status 1.
[[noreturn]] void end_after_key(const char* message);
