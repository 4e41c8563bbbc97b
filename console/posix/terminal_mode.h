// The terminal's mode on POSIX systems, and the signals that stop, continue
// and end the program.
#pragma once

// Whether the program was stopped and continued since this was last asked.
// Its mode is already back by then.
bool take_continued();

// Ends the program as a hang-up does, for a terminal that went away: the
// terminal gives the end of input, or an error, before SIGHUP arrives.
[[noreturn]] void end_as_hung_up();

// Sets the handler of a signal.
void install_handler(int signal_number, void (*handler)(int), int flags = 0);
