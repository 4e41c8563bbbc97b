// The loop for an answer at a terminal, the one the console runs and the
// tests drive: a key, a paste held and read as lines, an edit, the answer's
// line shown again, one bell for the refused keys that come together. The
// keys and the screen are its parameters; nothing here touches a terminal.
#pragma once

#include "console/key_reader.h"
#include "console/line_editor.h"
#include "console/line_reader.h"

// The keys of an input terminal.
class terminal_keys {
 public:
  virtual key read() = 0;
  // Whether a key is waiting, or arrives within wait_ms milliseconds.
  virtual bool comes(int wait_ms) = 0;
  // The text of a paste that a key of kind paste began, up to its end.
  virtual block_source& pasted_text() = 0;

 protected:
  ~terminal_keys() = default;
};

// The screen that shows the answer's line.
class answer_screen {
 public:
  // The answer begins just after its prompt, with at most capacity bytes.
  virtual void begin(int capacity) = 0;
  // Shows the answer's line as the line editor says it shows now.
  virtual void show(const line_shown& shown) = 0;
  virtual void ring() = 0;
  virtual void end() = 0;

 protected:
  ~answer_screen() = default;
};

// Edits the line with the keys until it is answered: by Enter, by a pasted
// line, or by the end-of-file key on an empty answer that needs text, which
// ends the input and makes it return true. A paste is held in pastes and
// adds its lines as piped input does.
bool edit_answer_at_terminal(line_editor& line, line_reader& pastes,
                             terminal_keys& keys, answer_screen& screen);

// The next key for a one-key answer: of the paste under way, a line's first
// character, as piped input answers; otherwise as typed.
key next_key_at_terminal(line_reader& pastes, terminal_keys& keys);
