/* The floor of an entry program fed through a pipe: standard input read
 * with read() in 64 KiB blocks and cut into lines in place, at most 20 bytes
 * of the name kept, the age read with strtol and the height with strtod,
 * and each person's record written with one write(). The four prompts go
 * out as any C program's output that nobody waits for: fwrite of the text,
 * its length known when built, into standard output's 64 KiB buffer, which
 * is written when it fills and at the end, never flushed between. With
 * --table it gathers at most 20 people and writes them with one write() at
 * the end, as bulkentry does. Input that ends at a name prompt stores nobody
 * more. */
#define _POSIX_C_SOURCE 200809L
#include <errno.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

struct person {
  char name[24];
  int32_t age;
  int32_t gap;
  double height;
};

static char in[(1 << 16) + 1];
static size_t next, end;
static int ended;

static int write_all(int fd, const void* data, size_t size) {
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

/* The prompt's length is known when it is built. */
#define PROMPT(text) fwrite(text, 1, sizeof text - 1, stdout)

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

static int32_t age_from(const char* text) {
  long age = strtol(text, NULL, 10);
  if (age > INT32_MAX)
    return INT32_MAX;
  if (age < INT32_MIN)
    return INT32_MIN;
  return (int32_t)age;
}

int main(int argc, char** argv) {
  static struct person table[20];
  int capacity = argc > 1 && strcmp(argv[1], "--table") == 0 ? 20 : 0;
  int count = 0;
  static char out[1 << 16];
  setvbuf(stdout, out, _IOFBF, sizeof out);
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
    person->height = strtod(text != NULL ? text : "", NULL);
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
  return close(fd) == 0 && fflush(stdout) == 0 ? 0 : 1;
}
