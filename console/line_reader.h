// The one reader of answers a line each, for standard input that is not a
// terminal and for text that a terminal marks as pasted: the same rule for
// both, with their own line ends. Nothing here touches a file or a
// terminal, so tests and fuzzers can feed it blocks directly.
#pragma once

#include "console/key_reader.h"
#include "console/line_editor.h"
#include "console/text_encoding.h"

class block_source {
 public:
  // Reads at most room bytes into into; 0 at the end of the input.
  virtual int read_block(char* into, int room) = 0;

 protected:
  ~block_source() = default;
};

// The text of a paste that a key reader has begun, up to its end, as
// read_pasted_text gives it.
class paste_source : public block_source {
 public:
  explicit paste_source(key_reader& keys) : keys_(keys) {}
  int read_block(char* into, int room) override {
    return read_pasted_text(keys_, into, room);
  }

 private:
  key_reader& keys_;
};

// What ends a line, and what the text after the last line end is.
enum class line_ends {
  // A pipe's: LF. Text after the last LF is a line all the same.
  piped,
  // A paste's, as terminals send them: LF, CR, or CR LF. Text after the
  // last is left in the answer, to be edited and ended by a typed Enter.
  pasted,
  // A paste whose every line end came as CR CR: each pair is one. Terminals
  // that send a pasted LF as CR make that of text with CR LF line ends.
  pasted_in_pairs,
};

constexpr int paste_hold = 1 << 16;

struct line_reader {
  block_source* source;
  text_encoding encoding;
  line_ends ends;
  // A paste is held whole, up to paste_hold bytes, before its first line
  // is read. The byte after them is room for its end mark: a paste of just
  // the hold's size is known whole only once that mark is read.
  char bytes[paste_hold + 1];
  int next;
  int end;
  bool ended;
};

// Starts reading the source: standard input, or a paste yet to come.
void start_line_reader(line_reader& reader, block_source& source,
                       text_encoding encoding);

// Starts reading a paste from its source, which gives its text up to its
// end. As much of it as the reader holds is read first, so that its line
// ends are known before its first line is taken; a longer paste is judged
// on what is held, and the rest of it is read as it comes with the same
// line ends.
void hold_paste(line_reader& reader, block_source& paste,
                text_encoding encoding);

enum class line_read {
  whole,    // a line up to its line end, or a pipe's last line
  unended,  // text at the end of a paste, with no line end after it
  none,     // nothing was left to read
};

// Adds the next line to what the editor holds: the printable characters
// while they fit whole, the rest of the line dropped. A whole line is
// finished as an answer.
line_read read_line(line_reader& reader, line_editor& line);

// Whether the next line is read whole already, or the input has ended:
// reading it then waits for nothing.
bool line_ready(const line_reader& reader);

// Reads the next line as the answer to a one-key question: its first
// character, the rest of the line dropped. An empty line answers as Enter,
// one that starts with a control character as that ignored key; with
// nothing left to read, the key is input_ended. The key is marked pasted.
key read_line_key(line_reader& reader);
