// What the files of the terminal on POSIX systems share: how each part is
// started, and the flag that the handler of Ctrl+Z leaves for the key source.
#pragma once

#include "console/input.h"
#include "console/locale_encoding.h"

// terminal_mode.cpp

// Whether the program was stopped and continued since this was last asked.
// Its mode is already back by then.
bool take_continued();

// Ends the program as a hang-up does, for a terminal that went away: the
// terminal gives the end of input, or an error, before SIGHUP arrives.
[[noreturn]] void end_as_hung_up();

// Sets the handler of a signal.
void install_handler(int signal_number, void (*handler)(int), int flags = 0);

// keys.cpp

// The keys of the input terminal are read in this encoding, with these
// line-editing characters.
void start_keys(text_encoding encoding, editing_characters editing);

// A change of the window's size wakes the wait for a key and comes as a key
// of its own.
void watch_resizes();

// screen_output.cpp

// Learns whether standard output is a terminal that takes cursor controls,
// and returns it.
bool start_screen_output(bool output_is_a_terminal, text_encoding encoding);

// What the programs print passes through a stream of the screen's own, so
// that the screen's text since the clear is known.
// Returns whether it does.
bool follow_standard_output();
