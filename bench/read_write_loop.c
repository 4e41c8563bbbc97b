/* A listing as a typical C program would read it: one fread of a 40-byte
 * record at a time and 45 fixed bytes written for each with fwrite, through
 * 64 KiB stdio buffers, with no formatting at all. */
#define _GNU_SOURCE
#include <stdio.h>

int main(void) {
  static char in_buffer[1 << 16];
  static char out_buffer[1 << 16];
  static const char text[45] =
      "\nNazwa: Osoba\nWiek: 042\nWysokosc: 1.80\n....";
  char record[40];
  FILE* file = fopen("fwrite.bin", "rb");
  if (file == NULL)
    return 1;
  setvbuf(file, in_buffer, _IOFBF, sizeof in_buffer);
  setvbuf(stdout, out_buffer, _IOFBF, sizeof out_buffer);
  while (fread_unlocked(record, sizeof record, 1, file) == 1)
    fwrite_unlocked(text, sizeof text, 1, stdout);
  fclose(file);
  return fflush(stdout) == 0 && !ferror(stdout) ? 0 : 1;
}
