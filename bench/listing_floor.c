/* The floor of a listing: the least a C program does to write the listing
 * that steplist writes of the benchmark's data files, byte for byte. Those
 * hold names of printable ASCII, ages of 0-999 and heights that 100 times
 * over round to hundredths by adding a half, below ten, and that is all this
 * program knows: it stops with status 3 on any other record, rather than
 * list it otherwise.
 *
 * The data file is read with read() in 64 KiB blocks of whole records. A
 * record's text is three pieces: the name up to its terminator (strnlen), a
 * table's text of the age with the labels around it ("\nWiek: 042\nWysokosc:
 * "), and a table's text of the height with the next record's first label
 * ("1.85\n\nNazwa: "), the last record's cut before it. How the pieces reach
 * standard output is the form, chosen when the program is compiled:
 *
 *   FORM_CONSTANT  each piece copied into a 64 KiB block with a copy of a
 *                  length known when compiled (the compiler's own moves),
 *                  the block written with write() when full and at the end;
 *   FORM_MEMCPY    the same, each piece copied with the C library's memcpy
 *                  of its own length;
 *   FORM_WRITEV    nothing copied: writev() of the pieces where they lie,
 *                  a block of records at a time, the last height's carried
 *                  over to the next. */
#define _POSIX_C_SOURCE 200809L
#include <errno.h>
#include <fcntl.h>
#include <stdint.h>
#include <string.h>
#include <sys/uio.h>
#include <unistd.h>

#if !defined(FORM_CONSTANT) && !defined(FORM_MEMCPY) && !defined(FORM_WRITEV)
#error "Compile with -DFORM_CONSTANT, -DFORM_MEMCPY or -DFORM_WRITEV"
#endif

enum {
  record_size = 40,
  name_size = 24,
  records_a_block = (1 << 16) / record_size,
  label_length = 8, /* "\nNazwa: " */
  age_length = 21,
  height_length = 5 + label_length,
};

struct record {
  char name[name_size];
  int32_t age;
  int32_t gap;
  double height;
};

static const char first_label[] = "\nNazwa: ";
static char ages[1000][24];
static char heights[1000][16];

static void make_tables(void) {
  for (int i = 0; i < 1000; ++i) {
    memcpy(ages[i], "\nWiek: 000\nWysokosc: ", age_length);
    ages[i][7] = (char)('0' + i / 100);
    ages[i][8] = (char)('0' + i / 10 % 10);
    ages[i][9] = (char)('0' + i % 10);
    memcpy(heights[i], "0.00\n\nNazwa: ", height_length);
    heights[i][0] = (char)('0' + i / 100);
    heights[i][2] = (char)('0' + i / 10 % 10);
    heights[i][3] = (char)('0' + i % 10);
  }
}

/* The table's entries for a record, or -1 for one outside what this
 * program lists. */
static int entries(const struct record* record, const char** age,
                   const char** height) {
  uint32_t years = (uint32_t)record->age;
  double hundredths = record->height * 100 + 0.5;
  if (years > 999 || !(hundredths >= 0 && hundredths < 1000))
    return -1;
  *age = ages[years];
  *height = heights[(int)hundredths];
  return 0;
}

#if defined(FORM_WRITEV)

/* Writes the pieces whole, however many calls it takes. */
static int write_pieces(struct iovec* pieces, int count) {
  while (count > 0) {
    ssize_t wrote = writev(STDOUT_FILENO, pieces, count < 1024 ? count : 1024);
    if (wrote < 0 && errno == EINTR)
      continue;
    if (wrote < 0)
      return -1;
    while (count > 0 && (size_t)wrote >= pieces->iov_len) {
      wrote -= (ssize_t)pieces->iov_len;
      ++pieces;
      --count;
    }
    if (count > 0) {
      pieces->iov_base = (char*)pieces->iov_base + wrote;
      pieces->iov_len -= (size_t)wrote;
    }
  }
  return 0;
}

static struct iovec pieces[1 + 3 * records_a_block];
static int piece_count;

static void put(const void* bytes, size_t length) {
  pieces[piece_count].iov_base = (void*)bytes;
  pieces[piece_count].iov_len = length;
  ++piece_count;
}

/* The pieces that point into the block, out before it is read again; the
 * last, the height's, stays, to be cut if no record follows. */
static int finish_block(void) {
  int result = write_pieces(pieces, piece_count - 1);
  pieces[0] = pieces[piece_count - 1];
  piece_count = 1;
  return result;
}

static int finish_listing(void) {
  return write_pieces(pieces, piece_count);
}

static void cut_last(size_t length) {
  pieces[piece_count - 1].iov_len -= length;
}

#define PUT(bytes, length, room) put(bytes, length)

#else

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

#if defined(FORM_MEMCPY)
/* Called through a pointer the compiler cannot see through, so that every
 * copy is the library's. */
static void* (*volatile copy)(void*, const void*, size_t) = memcpy;
#define PUT(bytes, length, room) \
  (copy(out + used, bytes, length), used += (length))
#else
#define PUT(bytes, length, room) \
  (memcpy(out + used, bytes, room), used += (length))
#endif

static int finish_block(void) {
  return 0;
}

static int finish_listing(void) {
  return write_all(out, used);
}

static void cut_last(size_t length) {
  used -= length;
}

#endif

int main(void) {
  static struct record block[records_a_block];
  make_tables();
  int fd = open("fwrite.bin", O_RDONLY);
  if (fd < 0)
    return 1;
  size_t held = 0;
  int listed = 0;
  for (;;) {
    ssize_t got = read(fd, (char*)block + held, sizeof block - held);
    if (got < 0 && errno == EINTR)
      continue;
    if (got <= 0)
      break;
    held += (size_t)got;
    size_t whole = held / record_size;
    if (whole > 0 && !listed) {
      PUT(first_label, label_length, label_length);
      listed = 1;
    }
    for (size_t i = 0; i < whole; ++i) {
      const char* age;
      const char* height;
      if (entries(&block[i], &age, &height) != 0)
        return 3;
#if !defined(FORM_WRITEV)
      if (sizeof out - used < name_size + 24 + 16) {
        if (write_all(out, used) != 0)
          return 1;
        used = 0;
      }
#endif
      PUT(block[i].name, strnlen(block[i].name, name_size), name_size);
      PUT(age, age_length, 24);
      PUT(height, height_length, 16);
    }
    if (whole > 0 && finish_block() != 0)
      return 1;
    memmove(block, (char*)block + whole * record_size, held % record_size);
    held %= record_size;
  }
  close(fd);
  if (listed)
    cut_last(label_length);
  return finish_listing() == 0 ? 0 : 1;
}
