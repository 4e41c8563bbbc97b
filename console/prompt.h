// A prompt printed as it is: its length is known when the program is built,
// so it needs no formatting and no search for its end.
#pragma once

#include <cstddef>
#include <cstdio>

template <std::size_t size>
void show_prompt(const char (&text)[size]) {
#if defined(__GLIBC__)
  // The programs have one thread: the stream's lock is pure cost.
  fwrite_unlocked(text, 1, size - 1, stdout);
#else
  std::fwrite(text, 1, size - 1, stdout);
#endif
}
