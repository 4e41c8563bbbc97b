/* What a listing costs with no formatting: the data file read with read() in
 * blocks of whole records, as steplist reads it, and for each record a fixed
 * text of its share of the listing's length, given as the argument, copied
 * with the C library's memcpy (a length not known when compiled) into one
 * 64 KiB block, which is written when the next text does not fit, and at the
 * end. A record's share is the listing's length over the records, the first
 * ones a byte more where it does not divide, so that it writes as many bytes
 * as the listing, but not its bytes: no record is looked at.
 *
 *     fixed_bytes_floor LENGTH */
#define _POSIX_C_SOURCE 200809L
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "write_all.h"

enum { block_size = 1 << 16, record_size = 40, text_room = 400 };

static char out[block_size];
static size_t used;

/* Called through a pointer the compiler cannot see through, so that every
 * copy is the library's, never one the compiler put in its place. */
static void* (*volatile copy)(void*, const void*, size_t) = memcpy;

static int write_block(void) {
  int result = write_all(STDOUT_FILENO, out, used);
  used = 0;
  return result;
}

int main(int argc, char** argv) {
  static char block[block_size / record_size * record_size];
  static char text[text_room];
  if (argc != 2)
    return 2;
  unsigned long long length = strtoull(argv[1], NULL, 10);
  memset(text, 'x', sizeof text);
  int fd = open("fwrite.bin", O_RDONLY);
  struct stat status;
  if (fd < 0 || fstat(fd, &status) != 0)
    return 1;
  unsigned long long records = (unsigned long long)status.st_size / record_size;
  if (records == 0)
    return length == 0 ? 0 : 1;
  size_t share = (size_t)(length / records);
  unsigned long long longer = length % records;
  if (share + 1 > text_room)
    return 1;
  size_t kept = 0;
  for (;;) {
    ssize_t got = read(fd, block + kept, sizeof block - kept);
    if (got < 0 && errno == EINTR)
      continue;
    if (got <= 0)
      break;
    kept += (size_t)got;
    for (; kept >= record_size; kept -= record_size) {
      size_t size = share + (longer > 0);
      longer -= longer > 0;
      if (block_size - used < size && write_block() != 0)
        return 1;
      copy(out + used, text, size);
      used += size;
    }
  }
  close(fd);
  return write_block() == 0 ? 0 : 1;
}
