// Standard input when it is not a terminal: each answer is one line, read
// from blocks of the input in one pass. Nothing here touches a file, so
// tests and fuzzers can feed it blocks directly.
#pragma once

#include "console/line_editor.h"
#include "console/text_encoding.h"

class block_source {
 public:
  // Reads at most room bytes into into; 0 at the end of the input.
  virtual int read_block(char* into, int room) = 0;

 protected:
  ~block_source() = default;
};

struct piped_reader {
  block_source* source;
  text_encoding encoding;
  char bytes[1 << 16];
  int next;
  int end;
  bool ended;
};

void start_piped_reader(piped_reader& reader, block_source& source,
                        text_encoding encoding);

// Reads the next line into the editor: its printable characters while they
// fit whole, the rest of the line dropped. Returns false when the input had
// already ended.
bool read_piped_line(piped_reader& reader, line_editor& line);

// Whether the next line is read whole already, or the input has ended:
// reading it then waits for nothing.
bool piped_line_ready(const piped_reader& reader);

// Reads the next line and returns its first byte, or end_of_input.
int read_piped_key(piped_reader& reader);
