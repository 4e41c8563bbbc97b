// The bytes of standard input on POSIX systems when it is not a terminal.
#include <errno.h>
#include <unistd.h>

#include <cstddef>

#include "console/terminal.h"

namespace {

// Standard input in blocks, as large as the reader takes.
class piped_source : public block_source {
 public:
  int read_block(char* into, int room) override {
    for (;;) {
      ssize_t count = read(STDIN_FILENO, into, static_cast<std::size_t>(room));
      if (count < 0 && errno == EINTR)
        continue;
      return count < 0 ? 0 : static_cast<int>(count);
    }
  }
};

}  // namespace

block_source& piped_input() {
  static piped_source piped;
  return piped;
}
