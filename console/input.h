// Turning the bytes that arrive from a keyboard or a pipe into keys and
// edited lines. Nothing here touches a terminal, so tests and fuzzers can
// feed it bytes directly.
#pragma once

// Values of byte_source::next_byte besides the bytes 0-255.
constexpr int no_byte = -1;       // nothing arrived within the wait
constexpr int end_of_input = -2;  // the input is closed or failed
constexpr int resumed = -3;       // the program was stopped and continued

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

// A source with room for the byte that turned out to start the next key.
struct key_reader {
  byte_source* source;
  int pending;  // or no_byte
};

key_reader make_key_reader(byte_source& source);

enum class key_kind { character, enter, backspace, ignored, resumed, end };

struct key {
  key_kind kind;
  int length;  // of bytes, for a character
  unsigned char bytes[4];
};

// A key of the given kind whose first byte is first_byte.
key make_key(key_kind kind, int first_byte);

// Reads one key typed at a terminal: a printable character (a whole UTF-8
// sequence is one), Enter, Backspace, the end of input, or a key that is
// ignored (an escape sequence, a lone Escape, another control key, a UTF-8
// sequence cut short).
key read_key(key_reader& reader);

// A line being edited in place. The text is kept terminated and never holds
// more than capacity bytes; characters are added and removed whole.
struct line_editor {
  char* text;
  int capacity;
  int length;
  int characters;
  unsigned char character_length[255];
};

line_editor make_line_editor(char* text, int capacity);

struct edit_step {
  bool done;     // Enter or the end of input ended the line
  bool refused;  // a character did not fit
  const char* echo;
  int echo_length;
};

// Applies one key to the line and says what to show for it.
edit_step edit_line(line_editor& line, const key& typed);

// Reads the next line of piped input into the editor: printable characters
// while they fit, the rest of the line dropped. Returns false when the input
// had already ended.
bool read_piped_line(key_reader& reader, line_editor& line);

// Reads the next line of piped input and returns its first byte, or
// end_of_input.
int read_piped_key(key_reader& reader);
