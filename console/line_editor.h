// A line being edited in place, key by key, and what its line shows on the
// screen after each key. Nothing here touches a terminal.
#pragma once

#include "console/key_reader.h"
#include "console/text_encoding.h"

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

// Adds printable ASCII text, a character a byte, while it fits; returns how
// many bytes went in.
int add_ascii(line_editor& line, const char* bytes, int length);

// Ends the line: a zero-width joiner at its end joins nothing, since the
// limit refused what it was to join or nothing came after it, and goes.
void finish_line(line_editor& line);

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
  bool done;        // Enter ended the line, or the end-of-file key the input
  bool ends_input;  // the end-of-file character ended the input
  bool refused;     // a character did not fit
  line_shown shown;
};

// Applies one key typed to the line and says what to show for it.
edit_step edit_line(line_editor& line, const key& typed);

// What the line shows once characters were added to it other than by a
// key, as a paste adds a line, where it held characters_before: drawn again
// whole where the first of them joined the character before it.
line_shown shown_line(line_editor& line, int characters_before);
