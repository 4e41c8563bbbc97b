#include "console/output_block.h"

#include <cstdio>

#include "console/console.h"

#if !defined(_WIN32)
#include <errno.h>
#include <unistd.h>
#endif

namespace {

char block[output_block_size];
char* block_end = block;
bool write_failed = false;

#if defined(_WIN32)

bool write_out(const char* bytes, std::size_t size) {
  return std::fwrite(bytes, 1, size, stdout) == size;
}

#else

// Straight to the file, after what the stream already holds: the stream
// would first copy the whole block into its own buffer. Where standard
// output is a stream of the console's own, which keeps what a terminal is
// shown so as to draw it again, the block goes through that stream.
bool write_out(const char* bytes, std::size_t size) {
  if (screen_text_kept())
    return std::fwrite(bytes, 1, size, stdout) == size;
  if (std::fflush(stdout) != 0)
    return false;
  while (size > 0) {
    ssize_t written = write(STDOUT_FILENO, bytes, size);
    if (written < 0 && errno == EINTR)
      continue;
    if (written < 0)
      return false;
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

#endif

void write_block() {
  std::size_t used = static_cast<std::size_t>(block_end - block);
  if (used > 0 && !write_out(block, used))
    write_failed = true;
  block_end = block;
}

}  // namespace

char* output_room(std::size_t size) {
  if (static_cast<std::size_t>(block + output_block_size - block_end) < size)
    write_block();
  return block_end;
}

void keep_output(char* end) {
  block_end = end;
}

bool flush_output_block() {
  write_block();
  return std::fflush(stdout) == 0 && !write_failed;
}
