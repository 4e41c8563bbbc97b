/* An entry program as a typical C program would be written, fed through a
 * pipe: the same prompts, written with printf and the buffering a plain C
 * program gets, one getline for each answer, the age read with strtol and
 * the height with strtod, and each person's record written with one fwrite
 * and fflush, as stepentry stores it. With --table, it gathers at most 20
 * people and writes them with one fwrite at the end, as bulkentry does.
 * Input that ends at a name prompt stores nobody more. */
#define _POSIX_C_SOURCE 200809L
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

struct person {
  char name[24];
  int32_t age;
  int32_t gap;
  double height;
};

/* The next answer without its line end, or NULL at the end of the input. */
static char* answer(char** line, size_t* size) {
  ssize_t length = getline(line, size, stdin);
  if (length < 0)
    return NULL;
  if (length > 0 && (*line)[length - 1] == '\n')
    (*line)[length - 1] = '\0';
  return *line;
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
  char* line = NULL;
  size_t size = 0;
  FILE* file = fopen("fwrite.bin", "wb");
  if (file == NULL)
    return 1;
  for (;;) {
    struct person* person = &table[capacity > 0 ? count : 0];
    memset(person, 0, sizeof *person);
    printf("\nPodaj nazwe: ");
    const char* text = answer(&line, &size);
    if (text == NULL)
      break;
    strncpy(person->name, text, 20);
    printf("\nPodaj wiek: ");
    text = answer(&line, &size);
    person->age = age_from(text != NULL ? text : "");
    printf("\nPodaj wysokosc: ");
    text = answer(&line, &size);
    person->height = strtod(text != NULL ? text : "", NULL);
    if (capacity == 0 &&
        (fwrite(person, sizeof *person, 1, file) != 1 || fflush(file) != 0))
      return 1;
    printf("\nCzy dodac nowe dane? (y/n)? ");
    ++count;
    text = answer(&line, &size);
    if (text == NULL || text[0] != 'y' || count == capacity)
      break;
  }
  if (capacity > 0 &&
      (fwrite(table, sizeof table[0], (size_t)count, file) != (size_t)count ||
       fflush(file) != 0))
    return 1;
  free(line);
  return fclose(file) == 0 && fflush(stdout) == 0 ? 0 : 1;
}
