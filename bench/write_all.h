/* Writes all of size bytes to fd, again where a write is cut short or
 * interrupted: 0, or -1 where a write fails. The floors' one way out. */
#pragma once

#include <errno.h>
#include <stddef.h>
#include <unistd.h>

static inline int write_all(int fd, const void* data, size_t size) {
  const char* bytes = data;
  while (size > 0) {
    ssize_t wrote = write(fd, bytes, size);
    if (wrote < 0 && errno == EINTR)
      continue;
    if (wrote < 0)
      return -1;
    bytes += wrote;
    size -= (size_t)wrote;
  }
  return 0;
}
