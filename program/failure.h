// How a program that cannot go on ends.
#pragma once

#include <cstdio>

// Says why the program cannot go on, waits for a key as a listing's end
// does (not at all where standard output is no terminal), and ends the
// program with status 1.
[[noreturn]] void end_after_key(const char* message);

// Says why the program cannot go on on standard output, or on standard
// error where standard output must not be written to, or nowhere where
// neither may, and ends the program with status 1 without waiting for a
// key.
[[noreturn]] void end_at_once(const char* message, bool not_on_output,
                              bool not_on_errors);

// Where a file was not opened, or where standard output or error is the
// file (redirected onto it), ends the program as above: at once for a
// redirect, which must find the file as it was, after a key otherwise.
void end_unless_opened(bool opened, bool not_on_output, bool not_on_errors,
                       const char* message);

// The stream of a file that was opened; the end of the program as
// end_unless_opened says otherwise.
std::FILE* opened_or_end(std::FILE* stream, bool not_on_output,
                         bool not_on_errors, const char* message);
