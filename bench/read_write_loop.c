/* The floor of a listing: reads the data file one 40-byte record at a time
 * and writes 45 fixed bytes for each, through 64 KiB buffers, with no
 * formatting at all. */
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
