/* The start-up floor of an entry program: a C program that creates the data
 * file and writes one record to it, as an entry program with no input does. */
#include <stdio.h>

int main(void) {
  static const char record[40];
  FILE* file = fopen("fwrite.bin", "wb");
  if (file == NULL)
    return 1;
  fwrite(record, sizeof record, 1, file);
  return fclose(file) == 0 ? 0 : 1;
}
