#include "listing/record_blocks.h"

#include <errno.h>

#include <cstring>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

// What one read call gives: at most room bytes, 0 at the end, -1 at an
// error.
long read_some(int fd, char* into, std::size_t room) {
#if defined(_WIN32)
  return _read(fd, into, static_cast<unsigned>(room));
#else
  return static_cast<long>(read(fd, into, room));
#endif
}

}  // namespace

record_blocks start_record_blocks(int fd) {
  return record_blocks{fd, 0, 0};
}

int read_records(record_blocks& blocks, person_record* records, int capacity) {
  char* bytes = reinterpret_cast<char*>(records);
  std::size_t room = static_cast<std::size_t>(capacity) * record_size;
  std::memmove(bytes, bytes + blocks.kept_at,
               static_cast<std::size_t>(blocks.kept));
  std::size_t held = static_cast<std::size_t>(blocks.kept);
  // A pipe or a slow device may give less than a record at a time.
  while (held < record_size) {
    long count = read_some(blocks.fd, bytes + held, room - held);
    if (count < 0 && errno == EINTR)
      continue;
    if (count <= 0) {
      blocks.kept_at = 0;
      blocks.kept = 0;
      return 0;
    }
    held += static_cast<std::size_t>(count);
  }
  std::size_t whole = held / record_size;
  blocks.kept_at = static_cast<int>(whole * record_size);
  blocks.kept = static_cast<int>(held % record_size);
  return static_cast<int>(whole);
}
