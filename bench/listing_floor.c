/* The floor of a listing: the least a C program does to write the listing
 * that steplist writes of the benchmark's data files, byte for byte, with
 * the check of each name that steplist makes. It knows names of ASCII, ages
 * of 0-999 and heights that 100 times over round to hundredths by adding a
 * half, below ten, and that is all: it stops with status 3 on any other
 * record, a name with a byte from 0x80 up among them, rather than list it
 * otherwise.
 *
 * The data file is read with read() in 64 KiB blocks of whole records. A
 * record's text is three pieces: the name up to its terminator, a table's
 * text of the age with the labels around it ("\nWiek: 042\nWysokosc: "), and
 * a table's text of the height with the next record's first label
 * ("1.85\n\nNazwa: "), the last record's cut before it. The name is checked
 * as steplist checks it: 16 bytes and then 8 at once, with SSE2, for bytes
 * of printable ASCII up to the terminator; a name with any other byte before
 * it has each control byte (0x01-0x1F, 0x7F) made "?" where it lies, so that
 * no control byte of a name is written. How the pieces reach standard output
 * is the form, chosen when the program is compiled:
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

#include "write_all.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

/* How many bytes the name starts with that are printable ASCII, 0x20-0x7E:
 * adding one takes those to 0x21-0x7F, the only bytes above 0x20 when read
 * as signed, and one bit a byte says which are. */
static size_t printable_length(const char* name) {
#if defined(__SSE2__)
  const __m128i one = _mm_set1_epi8(1);
  const __m128i space = _mm_set1_epi8(0x20);
  __m128i first = _mm_loadu_si128((const __m128i*)name);
  __m128i last = _mm_loadl_epi64((const __m128i*)(name + 16));
  unsigned printable = (unsigned)_mm_movemask_epi8(
                           _mm_cmpgt_epi8(_mm_add_epi8(first, one), space)) |
                       (unsigned)_mm_movemask_epi8(
                           _mm_cmpgt_epi8(_mm_add_epi8(last, one), space))
                           << 16;
  return (size_t)__builtin_ctz(~printable);
#else
  size_t length = 0;
  while (length < name_size && name[length] >= 0x20 && name[length] < 0x7F)
    ++length;
  return length;
#endif
}

/* A name with a byte other than printable ASCII before its terminator: each
 * control byte made "?" where it lies. Returns its length, or -1 where it
 * holds a byte from 0x80 up. Kept out of line, as steplist keeps its own. */
static __attribute__((noinline)) long show_controls(char* name) {
  size_t length = strnlen(name, name_size);
  for (size_t i = 0; i < length; ++i) {
    unsigned char byte = (unsigned char)name[i];
    if (byte >= 0x80)
      return -1;
    if (byte < 0x20 || byte == 0x7F)
      name[i] = '?';
  }
  return (long)length;
}

/* The length of the name as it is shown, checked; -1 for one outside what
 * this program lists. */
static long shown_name_length(char* name) {
  size_t plain = printable_length(name);
  if (plain == name_size || name[plain] == '\0')
    return (long)plain;
  return show_controls(name);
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

static void put_first_label(void) {
  put(first_label, label_length);
}

#define PUT(bytes, length, room) put(bytes, length)

#else

static char out[1 << 16];
static size_t used;

static void put_first_label(void) {
  memcpy(out, first_label, label_length);
  used = label_length;
}

/* In list_block, at holds how much of the block is used: a local, so that
 * the copies into the block need not be taken to change it. */
#if defined(FORM_MEMCPY)
/* Called through a pointer the compiler cannot see through, so that every
 * copy is the library's. */
static void* (*volatile copy)(void*, const void*, size_t) = memcpy;
#define PUT(bytes, length, room) (copy(out + at, bytes, length), at += (length))
#else
#define PUT(bytes, length, room) (memcpy(out + at, bytes, room), at += (length))
#endif

static int finish_block(void) {
  return 0;
}

static int finish_listing(void) {
  return write_all(STDOUT_FILENO, out, used);
}

static void cut_last(size_t length) {
  used -= length;
}

#endif

/* Lists the records of a block: 0, or 3 for a record outside what this
 * program lists, or 1 where a write failed. */
static __attribute__((noinline)) int list_block(struct record* records,
                                                size_t count) {
#if !defined(FORM_WRITEV)
  size_t at = used;
#endif
  for (size_t i = 0; i < count; ++i) {
#if !defined(FORM_WRITEV)
    if (sizeof out - at < name_size + 24 + 16) {
      if (write_all(STDOUT_FILENO, out, at) != 0)
        return 1;
      at = 0;
    }
#endif
    const char* age;
    const char* height;
    long name_length = shown_name_length(records[i].name);
    if (name_length < 0 || entries(&records[i], &age, &height) != 0)
      return 3;
    PUT(records[i].name, (size_t)name_length, name_size);
    PUT(age, age_length, 24);
    PUT(height, height_length, 16);
  }
#if !defined(FORM_WRITEV)
  used = at;
#endif
  return 0;
}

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
      put_first_label();
      listed = 1;
    }
    int result = list_block(block, whole);
    if (result != 0)
      return result;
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
