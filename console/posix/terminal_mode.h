// The terminal's mode on POSIX systems, and the signals that stop, continue
// and end the program.
#pragma once

#include "console/key_reader.h"

// Arranges for the terminal's own settings to come back at the program's
// end, and for the screen's line to be ended there when output is a
// terminal.
void restore_terminal_at_exit(bool output_terminal);

// Switches the input terminal to the programs' mode, with the signal
// handlers that give its own settings back on every way out, and returns
// its line-editing characters as its own settings have them. Where the
// screen takes cursor controls, the mode also asks it to mark pasted text.
editing_characters enter_terminal_mode(bool mark_pastes);

// Whether the terminal's own settings echo what is typed. Emacs's shell
// mode, which shows the input itself, and `stty -echo` turn that off.
bool terminal_echoes();

// Whether the program was stopped and continued since this was last asked.
// Its mode is already back by then.
bool take_continued();

// Ends the program as a hang-up does, for a terminal that went away: the
// terminal gives the end of input, or an error, before SIGHUP arrives.
[[noreturn]] void end_as_hung_up();

// Sets the handler of a signal.
void install_handler(int signal_number, void (*handler)(int), int flags = 0);
