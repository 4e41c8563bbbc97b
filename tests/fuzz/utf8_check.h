// Checks shared by the fuzz targets of the line input.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdlib>

// Stops the fuzzer with a report when a property does not hold.
#define FUZZ_CHECK(condition)                                         \
  do {                                                                \
    if (!(condition)) {                                               \
      std::fprintf(stderr, "check failed: %s at %s:%d\n", #condition, \
                   __FILE__, __LINE__);                               \
      std::abort();                                                   \
    }                                                                 \
  } while (false)

inline int continuations_of(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF)
    return 1;
  if (lead >= 0xE0 && lead <= 0xEF)
    return 2;
  if (lead >= 0xF0 && lead <= 0xF4)
    return 3;
  return 0;
}

// An answer holds at most its capacity in bytes, no control byte, and every
// UTF-8 sequence it begins it also finishes.
inline void check_answer(const char* text, int length, int capacity) {
  FUZZ_CHECK(length >= 0 && length <= capacity);
  FUZZ_CHECK(text[length] == '\0');
  for (int i = 0; i < length; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    FUZZ_CHECK(c >= 0x20 && c != 0x7F);
    int needed = continuations_of(c);
    FUZZ_CHECK(i + needed < length);
    for (int k = 1; k <= needed; ++k) {
      unsigned char next = static_cast<unsigned char>(text[i + k]);
      FUZZ_CHECK(next >= 0x80 && next <= 0xBF);
    }
    i += needed;
  }
}
