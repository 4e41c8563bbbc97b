// Turning the bytes that arrive from a keyboard into keys. Nothing here
// touches a terminal, so tests and fuzzers can feed it bytes directly.
#pragma once

#include "console/text_encoding.h"

// Values of byte_source::next_byte besides the bytes 0-255.
constexpr int no_byte = -1;         // nothing arrived within the wait
constexpr int input_closed = -2;    // the input is closed or failed
constexpr int resumed = -3;         // the program was stopped and continued
constexpr int window_changed = -4;  // the window changed size

constexpr int wait_forever = -1;
// How long the bytes of one key may trail its first byte. Terminals send a
// key's bytes together, so a short pause marks a lone Escape.
constexpr int key_gap_ms = 50;
// How long a paste may pause before it counts as ended: a terminal sends a
// paste at once, its end mark with it, and a start mark whose end never
// comes must not turn the keys typed later into pasted ones.
constexpr int paste_gap_ms = 500;

class byte_source {
 public:
  // Waits at most wait_ms milliseconds (or forever) for the next byte.
  virtual int next_byte(int wait_ms) = 0;

 protected:
  ~byte_source() = default;
};

// The line-editing characters of a terminal's own settings (what stty shows
// as kill, werase and eof), or no_byte where one is not set.
struct editing_characters {
  int erase_line = no_byte;
  int erase_word = no_byte;
  int end_of_file = no_byte;
};

// A source with room for the bytes read ahead that turned out to start the
// next key: at most the three after the first byte of a character, or, in a
// paste, the five after an Escape that did not start the paste's end mark
// (the four of the mark that came, and the byte that broke it).
struct key_reader {
  byte_source* source;
  unsigned char pending[5];  // the next of them last
  int pending_count;
  text_encoding encoding;
  editing_characters editing;
  // Between the marks that a terminal sends around pasted text.
  bool pasting;
  // The program was stopped and continued while a paste was read: the
  // next key says so.
  bool resumed_in_paste;
};

key_reader make_key_reader(byte_source& source,
                           text_encoding encoding = text_encoding::utf8,
                           editing_characters editing = {});

enum class key_kind {
  character,
  enter,
  backspace,
  erase_line,
  erase_word,
  end_of_file_key,  // the terminal's end-of-file character, typed
  ignored,
  resumed,
  resized,
  paste,       // a paste begins: read_pasted_text gives its text
  input_ended  // the input itself has ended
};

struct key {
  key_kind kind;
  int length;  // of bytes, for a character
  unsigned char bytes[4];
  bool pasted;  // answered by a pasted line
};

// A key of the given kind whose first byte is first_byte.
key make_key(key_kind kind, int first_byte);

// Reads one key typed at a terminal: a printable character (of UTF-8 text as
// console/utf8.h reads it, or a multibyte character of the locale), Enter,
// Backspace, one of the reader's editing characters, or a key that is
// ignored (an escape sequence, a lone Escape, another control character, a
// multibyte character of the locale cut short or invalid). A stop and
// continue of the program, or a change of the window's size, comes as a key
// of its own, and so does the start of a paste; a source that is closed
// gives input_ended.
key read_key(key_reader& reader);

// Reads at most room bytes of the text of a paste under way, which a
// terminal sends between CSI 200 ~ and CSI 201 ~: 0 once it has ended, at
// its end mark, at a pause of paste_gap_ms or when the program was
// stopped. Its text is read as piped lines are (console/line_reader.h).
int read_pasted_text(key_reader& reader, char* into, int room);

// Passes over the rest of a paste under way.
void drop_rest_of_paste(key_reader& reader);
