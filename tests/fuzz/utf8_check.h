// Checks shared by the fuzz targets.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include "tests/utf8_oracle.h"

// Stops the fuzzer with a report when a property does not hold.
#define FUZZ_CHECK(condition)                                         \
  do {                                                                \
    if (!(condition)) {                                               \
      std::fprintf(stderr, "check failed: %s at %s:%d\n", #condition, \
                   __FILE__, __LINE__);                               \
      std::abort();                                                   \
    }                                                                 \
  } while (false)

// An answer holds at most its capacity in bytes and, read as UTF-8, no
// control character.
inline void check_answer(const char* text, int length, int capacity) {
  FUZZ_CHECK(length >= 0 && length <= capacity);
  FUZZ_CHECK(text[length] == '\0');
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
  for (int i = 0; i < length;) {
    oracle_character character = oracle_next_character(bytes + i, length - i);
    FUZZ_CHECK(!character.control);
    i += character.length;
  }
}
