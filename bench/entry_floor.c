/* The floor of an entry program fed through a pipe: the least a C program
 * does to store the same data file as stepentry (with --table, bulkentry)
 * and write the same output, on answers that need none of the programs'
 * rules: names of printable ASCII of at most 20 bytes, whole ages, heights
 * with a decimal point, and y or n. Standard input is read with read() in
 * 64 KiB blocks and cut into lines in place, the name copied, the age and
 * the height read as the programs read plain numbers: the digits taken one
 * by one, and a height of at most 15 digits with one decimal point divided
 * by its power of ten, which rounds once, as strtod rounds the text; any
 * other text goes to strtol and strtod. Each person's record is written
 * with one write(); with --table at most 20 people are gathered and written
 * with one write() at the end, as bulkentry does. Input that ends at a name
 * prompt stores nobody more.
 *
 * How the four prompts reach standard output is the form, chosen when the
 * program is compiled:
 *
 *   FORM_CONSTANT  copied into a 64 KiB block with a copy of a length known
 *                  when compiled, the block written with write() when full
 *                  and at the end: as output that nobody waits for;
 *   FORM_MEMCPY    the same, copied with the C library's memcpy;
 *   FORM_WRITE     each written with a write() of its own, as it comes. */
#define _POSIX_C_SOURCE 200809L
#include <errno.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "write_all.h"

struct person {
  char name[24];
  int32_t age;
  int32_t gap;
  double height;
};

static char in[(1 << 16) + 1];
static size_t next, end;
static int ended;

#if !defined(FORM_CONSTANT) && !defined(FORM_MEMCPY) && !defined(FORM_WRITE)
#error "Compile with -DFORM_CONSTANT, -DFORM_MEMCPY or -DFORM_WRITE"
#endif

#if defined(FORM_WRITE)

#define PROMPT(text) write_all(STDOUT_FILENO, text, sizeof text - 1)

static int finish_output(void) {
  return 0;
}

#else

static char out[1 << 16];
static size_t used;

static int finish_output(void) {
  int result = write_all(STDOUT_FILENO, out, used);
  used = 0;
  return result;
}

#if defined(FORM_MEMCPY)
/* Called through a pointer the compiler cannot see through, so that every
 * copy is the library's. */
static void* (*volatile copy)(void*, const void*, size_t) = memcpy;
#else
#define copy memcpy
#endif

static void prompt(const char* text, size_t length) {
  if (sizeof out - used < length)
    finish_output();
  copy(out + used, text, length);
  used += length;
}

/* The prompt's length is known when it is built. */
#define PROMPT(text) prompt(text, sizeof text - 1)

#endif

/* The next line, terminated where its line end was, and its length; NULL at
 * the end of the input. */
static char* next_line(size_t* length) {
  for (;;) {
    char* line = in + next;
    char* line_end = memchr(line, '\n', end - next);
    if (line_end == NULL && ended && next < end)
      line_end = in + end;
    if (line_end != NULL) {
      *line_end = '\0';
      *length = (size_t)(line_end - line);
      next = (size_t)(line_end - in) + 1;
      return line;
    }
    if (ended)
      return NULL;
    memmove(in, line, end - next);
    end -= next;
    next = 0;
    ssize_t got = read(STDIN_FILENO, in + end, sizeof in - 1 - end);
    if (got < 0 && errno == EINTR)
      continue;
    if (got <= 0)
      ended = 1;
    else
      end += (size_t)got;
  }
}

/* Digits alone, at most nine of them; anything else with strtol, held in
 * 32 bits. */
static int32_t age_from(const char* text) {
  int32_t age = 0;
  const char* digit = text;
  for (; *digit >= '0' && *digit <= '9' && digit - text < 9; ++digit)
    age = age * 10 + (*digit - '0');
  if (*digit == '\0' && digit != text)
    return age;
  long read = strtol(text, NULL, 10);
  if (read > INT32_MAX)
    return INT32_MAX;
  if (read < INT32_MIN)
    return INT32_MIN;
  return (int32_t)read;
}

/* At most 15 digits with at most one point: a whole number and a power of
 * ten, both held exactly, divided; anything else with strtod. */
static double height_from(const char* text) {
  static const double powers_of_ten[16] = {1e0,  1e1,  1e2,  1e3, 1e4,  1e5,
                                           1e6,  1e7,  1e8,  1e9, 1e10, 1e11,
                                           1e12, 1e13, 1e14, 1e15};
  uint64_t whole = 0;
  int digits = 0;
  int decimals = 0;
  const char* at = text;
  for (; *at >= '0' && *at <= '9'; ++at, ++digits)
    whole = whole * 10 + (*at - '0');
  if (*at == '.')
    for (++at; *at >= '0' && *at <= '9'; ++at, ++digits, ++decimals)
      whole = whole * 10 + (*at - '0');
  if (*at != '\0' || digits == 0 || digits > 15)
    return strtod(text, NULL);
  return (double)(int64_t)whole / powers_of_ten[decimals];
}

int main(int argc, char** argv) {
  static struct person table[20];
  int capacity = argc > 1 && strcmp(argv[1], "--table") == 0 ? 20 : 0;
  int count = 0;
  int fd = open("fwrite.bin", O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (fd < 0)
    return 1;
  for (;;) {
    struct person* person = &table[capacity > 0 ? count : 0];
    memset(person, 0, sizeof *person);
    size_t length;
    PROMPT("\nPodaj nazwe: ");
    const char* text = next_line(&length);
    if (text == NULL)
      break;
    memcpy(person->name, text, length < 20 ? length : 20);
    PROMPT("\nPodaj wiek: ");
    text = next_line(&length);
    person->age = age_from(text != NULL ? text : "");
    PROMPT("\nPodaj wysokosc: ");
    text = next_line(&length);
    person->height = height_from(text != NULL ? text : "");
    if (capacity == 0 && write_all(fd, person, sizeof *person) != 0)
      return 1;
    PROMPT("\nCzy dodac nowe dane? (y/n)? ");
    ++count;
    text = next_line(&length);
    if (text == NULL || text[0] != 'y' || count == capacity)
      break;
  }
  if (capacity > 0 &&
      write_all(fd, table, sizeof table[0] * (size_t)count) != 0)
    return 1;
  return close(fd) == 0 && finish_output() == 0 ? 0 : 1;
}
