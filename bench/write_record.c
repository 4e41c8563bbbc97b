/* The floor of an entry run given one person: a C program that creates the
 * data file and writes one record to it. An entry run whose input ends at the
 * first name prompt stores nobody; given one person's answers, it writes one
 * record. */
#include <stdio.h>

int main(void) {
  static const char record[40];
  FILE* file = fopen("fwrite.bin", "wb");
  if (file == NULL)
    return 1;
  fwrite(record, sizeof record, 1, file);
  return fclose(file) == 0 ? 0 : 1;
}
