/* The floor of a listing: the data file read with read() in blocks of whole
 * records, and for each record a fixed text of the listing's length per
 * record (the first argument, 45 bytes unless given) copied into a 64 KiB
 * block, written with write() when it fills and at the end. No formatting
 * and no library calls but memcpy. */
#define _POSIX_C_SOURCE 200809L
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

enum { record_size = 40, records_a_block = (1 << 16) / record_size };

static char out[1 << 16];
static size_t used;

static int write_all(const char* bytes, size_t size) {
  while (size > 0) {
    ssize_t wrote = write(STDOUT_FILENO, bytes, size);
    if (wrote < 0 && errno == EINTR)
      continue;
    if (wrote < 0)
      return -1;
    bytes += wrote;
    size -= (size_t)wrote;
  }
  return 0;
}

int main(int argc, char** argv) {
  static char block[records_a_block * record_size];
  static char text[400];
  size_t length = argc > 1 ? (size_t)atoi(argv[1]) : 45;
  if (length == 0 || length > sizeof text)
    return 2;
  memset(text, 'x', length);
  int fd = open("fwrite.bin", O_RDONLY);
  if (fd < 0)
    return 1;
  size_t held = 0;
  for (;;) {
    ssize_t got = read(fd, block + held, sizeof block - held);
    if (got < 0 && errno == EINTR)
      continue;
    if (got <= 0)
      break;
    held += (size_t)got;
    size_t whole = held / record_size;
    for (size_t i = 0; i < whole; ++i) {
      if (sizeof out - used < length) {
        if (write_all(out, used) != 0)
          return 1;
        used = 0;
      }
      memcpy(out + used, text, length);
      used += length;
    }
    memmove(block, block + whole * record_size, held % record_size);
    held %= record_size;
  }
  close(fd);
  return write_all(out, used) == 0 ? 0 : 1;
}
