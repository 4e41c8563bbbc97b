/*
 * Prints a fatal message, then exits.
 */
#include "console/failure.h"

#include <cstdio>
#include <cstdlib>

#include "console/console.h"

void end_after_key(const char* message) {
  // Through %s, percent signs in message print literally.
  std::printf("%s", message);
  getch();
  std::exit(1);
}
