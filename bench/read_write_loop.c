/* A listing as a typical C program would write it: one fread of a 40-byte
 * record at a time and one printf of its three lines, through 64 KiB stdio
 * buffers. The same listing as steplist's for names of printable ASCII. */
#define _GNU_SOURCE
#include <stdint.h>
#include <stdio.h>

struct person {
  char name[24];
  int32_t age;
  int32_t gap;
  double height;
};

int main(void) {
  static char in_buffer[1 << 16];
  static char out_buffer[1 << 16];
  struct person person;
  FILE* file = fopen("fwrite.bin", "rb");
  if (file == NULL)
    return 1;
  setvbuf(file, in_buffer, _IOFBF, sizeof in_buffer);
  setvbuf(stdout, out_buffer, _IOFBF, sizeof out_buffer);
  while (fread_unlocked(&person, sizeof person, 1, file) == 1)
    printf("\nNazwa: %.24s\nWiek: %03d\nWysokosc: %.2lf\n", person.name,
           person.age, person.height);
  fclose(file);
  return fflush(stdout) == 0 && !ferror(stdout) ? 0 : 1;
}
