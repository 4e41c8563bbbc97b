// The programs' own output buffer: the prompts, the messages and the
// listing's people are gathered in one block, which goes out whole when it
// is full and whenever the console routines flush it (before every wait
// that someone may be watching, and at the end). A listing of millions, or
// a piped entry run, then costs one write a block. On its way out the text
// passes through show_text (console/terminal.h), which at a terminal adds
// it to the screen's text so that the screen can be drawn again.
//
// What else reaches standard output goes around the block, each once it
// has been flushed: the help and the version, printed with stdio before the
// console starts (program/arguments.cpp); the answer being typed, as the
// screen shows it, erases it and draws it again with its own controls, and
// the key that getche echoes, each where the terminal echoes at all
// (show_answer and echo_key, console/terminal.h); and the line end at the
// program's end (console/posix/terminal_mode.cpp).
//
// What it keeps: the block and how much of it is used, and whether any of
// it could not be written, which a listing reports in its exit status.
#pragma once

#include <cstddef>

constexpr std::size_t output_block_size = 1 << 16;

// Room for size bytes at the end of the block, which is written out first
// when it has less; size is at most output_block_size.
char* output_room(std::size_t size);

// Keeps what was written into the room, up to end.
void keep_output(char* end);

// Adds text to the block.
void write_output(const char* bytes, std::size_t size);

// Writes the block out, so that everything so far is shown. False when
// anything written so far could not be.
bool flush_output_block();
