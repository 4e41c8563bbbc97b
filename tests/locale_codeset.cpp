// Prints the codeset that the C library reports for the locale that the
// environment names, built as the programs are built, with their C library:
// a test in a locale whose codeset that library lacks says so and skips.
#include <langinfo.h>

#include <clocale>
#include <cstdio>

int main() {
  if (std::setlocale(LC_ALL, "") == nullptr)
    return 1;
  std::puts(nl_langinfo(CODESET));
  return 0;
}
