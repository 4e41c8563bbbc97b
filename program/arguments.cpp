#include "program/arguments.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool is_option(const char* argument) {
  return std::strcmp(argument, "--help") == 0 ||
         std::strcmp(argument, "--version") == 0;
}

[[noreturn]] void finish_output() {
  std::exit(std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1);
}

}  // namespace

void check_arguments(int argc, char* argv[], const char* program,
                     const char* usage, const char* answering) {
  if (argc <= 1)
    return;
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(usage, stdout);
    std::fputs(answering, stdout);
#if defined(_WIN32)
    // The zip has no manual pages, and Windows no man.
    std::fputs("Wiecej: README.txt obok katalogu bin\n", stdout);
#else
    std::printf(
        "Wiecej: man -l man/%s.1 w katalogu zrodel, po instalacji man %s\n",
        program, program);
#endif
    finish_output();
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("%s %s\n", program, PEOPLE_VERSION);
    finish_output();
  }
  // The first argument that is not an option, or the one after an option.
  const char* unexpected = is_option(argv[1]) ? argv[2] : argv[1];
  std::fprintf(stderr, "%s: nieoczekiwany argument '%s'; zobacz: %s --help\n",
               program, unexpected, program);
  std::exit(2);
}
