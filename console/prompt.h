// A prompt printed as it is: its length is known when the program is built,
// so it needs no formatting and no search for its end.
#pragma once

#include <cstddef>

#include "console/output_block.h"

template <std::size_t size>
void show_prompt(const char (&text)[size]) {
  write_output(text, size - 1);
}
