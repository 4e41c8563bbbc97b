// Turning the bytes that arrive from a keyboard or a pipe into keys and
// edited lines. Nothing here touches a terminal, so tests and fuzzers can
// feed it bytes directly.
#pragma once

#include "console/text_encoding.h"

// Values of byte_source::next_byte besides the bytes 0-255.
constexpr int no_byte = -1;         // nothing arrived within the wait
constexpr int end_of_input = -2;    // the input is closed or failed
constexpr int resumed = -3;         // the program was stopped and continued
constexpr int window_changed = -4;  // the window changed size

constexpr int wait_forever = -1;
// How long the bytes of one key may trail its first byte. Terminals send a
// key's bytes together, so a short pause marks a lone Escape.
constexpr int key_gap_ms = 50;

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
// next key: at most the three after the first byte of a character.
struct key_reader {
  byte_source* source;
  unsigned char pending[3];  // the next of them last
  int pending_count;
  text_encoding encoding;
  editing_characters editing;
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
  end_of_file,  // the end-of-file character, typed
  ignored,
  resumed,
  resized,
  end  // the input itself has ended
};

struct key {
  key_kind kind;
  int length;  // of bytes, for a character
  unsigned char bytes[4];
};

// A key of the given kind whose first byte is first_byte.
key make_key(key_kind kind, int first_byte);

// Reads one key typed at a terminal: a printable character (of UTF-8 text as
// console/utf8.h reads it, or a multibyte character of the locale), Enter,
// Backspace, one of the reader's editing characters, the end of input, or a
// key that is ignored (an escape sequence, a lone Escape, another control
// character, a multibyte character of the locale cut short or invalid). A
// stop and continue of the program, or a change of the window's size, comes
// as a key of its own.
key read_key(key_reader& reader);

// A line being edited in place. The text is kept terminated and never holds
// more than capacity bytes; characters are added and removed whole.
struct line_editor {
  char* text;
  int capacity;
  int length;
  text_encoding encoding;
  // An answer that must hold text, such as the name that starts a new
  // entry: Enter on it empty is ignored (it most likely followed a one-key
  // answer, or a pasted line), and the end-of-file character on it empty
  // ends the input.
  bool needs_text;
  int characters;  // code points in UTF-8
  unsigned char character_length[255];
  // The bytes of the text that the screen shows: a zero-width joiner at its
  // end is held back, since a terminal joins it to whatever it is sent
  // next, even after the cursor has moved (tmux does so); a finished line
  // drops it.
  int shown_length;
};

line_editor make_line_editor(char* text, int capacity,
                             text_encoding encoding = text_encoding::utf8,
                             bool needs_text = false);

// Adds a character of length bytes at the end of the line, if it fits
// whole.
bool add_character(line_editor& line, const char* bytes, int length);

// Ends the line: a zero-width joiner at its end joins nothing, since the
// limit refused what it was to join or nothing came after it, and goes.
void finish_line(line_editor& line);

// The width of text by Unicode's East Asian Width, as a terminal without
// cursor controls is taken to draw it.
int text_columns(const char* text, int length, text_encoding encoding);

// What the answer's line shows after a key.
struct line_shown {
  // The text, without a zero-width joiner held back at its end.
  const char* text;
  int length;
  // The bytes at its start that the screen already shows as they are; the
  // rest is written after them.
  int unchanged;
  // Characters left the line, or one joined the character before it (a
  // terminal draws a combining mark, a skin tone or an emoji after a joiner
  // as part of its cluster only when it gets them together): the line is
  // drawn again whole where the terminal can. Where it cannot, the cursor
  // backs over erased_columns, the width by Unicode's East Asian Width of
  // what left, and the rest is written after the unchanged bytes.
  bool again;
  int erased_columns;
};

struct edit_step {
  bool done;         // Enter or the end of input ended the line
  bool input_ended;  // the end-of-file character ended the input
  bool refused;      // a character did not fit
  line_shown shown;
};

// Applies one key to the line and says what to show for it.
edit_step edit_line(line_editor& line, const key& typed);
