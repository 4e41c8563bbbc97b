// The listing's own output block: people are formatted straight into it, and
// it goes to standard output whole, in one C library call, when it is full and
// before anything else is shown. A listing of millions then costs one call
// per block instead of one per person.
#pragma once

#include <cstddef>

// Room for size bytes at the end of the block, which is written out first
// when it has less; size is at most output_block_size.
char* output_room(std::size_t size);

// Keeps what was written into the room, up to end.
void keep_output(char* end);

// Writes the block to standard output and flushes that, so that everything
// listed so far is shown before a key is awaited or a message printed.
// False when anything listed so far could not be written.
bool flush_output_block();

constexpr std::size_t output_block_size = 1 << 16;
