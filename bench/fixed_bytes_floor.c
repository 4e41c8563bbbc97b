/* What reading and writing cost a listing, with no formatting: the data file
 * read with read() in 64 KiB blocks, as the listing floor reads it, and as
 * many bytes written as the listing has, given as the argument, all of them
 * the same fixed byte, in 64 KiB writes as the blocks are read, the rest at
 * the end. Nothing is copied into the output and no record is looked at, so
 * it writes the listing's length but not its bytes.
 *
 *     fixed_bytes_floor LENGTH */
#define _POSIX_C_SOURCE 200809L
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

enum { block_size = 1 << 16 };

static char out[block_size];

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
  static char block[block_size / 40 * 40];
  if (argc != 2)
    return 2;
  unsigned long long length = strtoull(argv[1], NULL, 10);
  memset(out, 'x', sizeof out);
  int fd = open("fwrite.bin", O_RDONLY);
  struct stat status;
  if (fd < 0 || fstat(fd, &status) != 0)
    return 1;
  unsigned long long size = (unsigned long long)status.st_size;
  unsigned long long read_so_far = 0, written = 0;
  for (;;) {
    ssize_t got = read(fd, block, sizeof block);
    if (got < 0 && errno == EINTR)
      continue;
    if (got <= 0)
      break;
    read_so_far += (unsigned long long)got;
    /* The listing's bytes that the records read so far stand for. */
    unsigned long long due =
        (unsigned long long)((double)length * (double)read_so_far /
                             (double)size);
    for (; due > written && due - written >= block_size; written += block_size)
      if (write_all(out, block_size) != 0)
        return 1;
  }
  close(fd);
  for (; written < length; written += block_size) {
    size_t part =
        length - written < block_size ? (size_t)(length - written) : block_size;
    if (write_all(out, part) != 0)
      return 1;
  }
  return 0;
}
