// The console routines, the same on every platform: line and key input from
// a terminal or from a pipe, with the echo, and clearing the screen.
//
// What they keep: which standard streams are terminals and the encoding, as
// the platform found them at the start; the piped input's reader; whether
// the last line input found the input's end, and whether the last answer
// was a typed key, which the callers ask about afterwards. The output goes
// through the program's output block (output_block.h), flushed here before
// every wait that someone may be watching.
#include "console/console.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "console/key_reader.h"
#include "console/line_editor.h"
#include "console/output_block.h"
#include "console/piped_lines.h"
#include "console/terminal.h"

namespace {

terminal_use terminals;
bool input_has_ended = false;
// The last input at the terminal was a key typed (not pasted) for getche.
bool answered_with_a_key = false;
piped_reader piped;

void flush_at_exit() {
  flush_output_block();
}

// The console starts at the first of its routines that a program calls,
// and decides then how text is encoded.
void start_once() {
  static bool started = false;
  if (!started) {
    started = true;
    terminals = start_terminal();
    start_piped_reader(piped, piped_input(), terminals.encoding);
    // Registered after the platform's own ends, so that what is left in the
    // block goes out before them: they follow what it shows.
    std::atexit(flush_at_exit);
  }
}

void start() {
  start_once();
  // What was printed is shown before a wait, where someone may be waiting
  // for it; where the next answer is already in the piped input, nothing
  // waits, and the output goes on gathering. Before keys from a terminal it
  // goes out in every case, as their echo then does.
  if (terminals.input || (terminals.output_awaited && !piped_line_ready(piped)))
    flush_output_block();
}

void show(const char* bytes, int length) {
  write_output(bytes, static_cast<std::size_t>(length));
  flush_output_block();
}

int read_one_key(bool echo) {
  if (!terminals.input)
    return read_piped_key(piped);
  key typed = read_terminal_key();
  if (typed.kind == key_kind::end)
    return EOF;
  // A pasted line answers with its first character, as a piped line does.
  if (typed.pasted && typed.kind != key_kind::enter)
    drop_rest_of_pasted_terminal_line();
  // The rest of a typed word follows at a person's pace; the rest of a
  // pasted line has just been dropped with it.
  answered_with_a_key = echo && !typed.pasted;
  if (echo && typed.kind == key_kind::character)
    show(reinterpret_cast<const char*>(typed.bytes), typed.length);
  return typed.bytes[0];
}

// At a terminal: read a key, edit the line with it, show what the line
// shows now.
void edit_at_terminal(line_editor& line) {
  begin_answer(line.capacity);
  // One bell for the refused keys that come together: a long paste into a
  // full answer rings once, not once a key.
  bool rang = false;
  for (;;) {
    if (rang && !terminal_key_comes(key_gap_ms))
      rang = false;
    edit_step step = edit_line(line, read_terminal_key());
    input_has_ended = step.input_ended;
    if (step.done)
      break;
    if (step.refused && terminals.output && !rang) {
      show("\a", 1);
      rang = true;
    }
    show_answer(step.shown);
  }
  end_answer();
}

char* read_answer(char* buffer, bool needs_text) {
  start();
  answered_with_a_key = false;
  int capacity = static_cast<unsigned char>(buffer[0]) - 1;
  line_editor line =
      make_line_editor(buffer + 2, capacity, terminals.encoding, needs_text);
  input_has_ended = false;
  if (terminals.input)
    edit_at_terminal(line);
  else
    input_has_ended = !read_piped_line(piped, line);
  buffer[1] = static_cast<char>(line.length);
  return buffer + 2;
}

}  // namespace

void clrscr() {
  start();
  if (terminals.output) {
    flush_output_block();
    clear_terminal();
  }
}

char* cgets(char* buffer) {
  return read_answer(buffer, false);
}

char* cgets_name(char* buffer) {
  return read_answer(buffer, true);
}

bool input_ended() {
  return input_has_ended;
}

int getch() {
  start();
  answered_with_a_key = false;
  if (!terminals.output)
    return 0;
  return read_one_key(false);
}

int getche() {
  start();
  return read_one_key(true);
}

void finish_last_answer() {
  if (!answered_with_a_key)
    return;
  answered_with_a_key = false;
  // A person answers with a word as often as with a key: "nie" and Enter
  // come at a person's pace, each key soon after the one before.
  constexpr int key_pause_ms = 500;
  constexpr std::chrono::milliseconds longest_wait(2000);
  auto end = std::chrono::steady_clock::now() + longest_wait;
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    end - std::chrono::steady_clock::now())
                    .count();
    if (left <= 0 ||
        !terminal_key_comes(left < key_pause_ms ? static_cast<int>(left)
                                                : key_pause_ms))
      return;
    if (read_terminal_key().kind == key_kind::enter)
      return;
  }
}

text_encoding console_encoding() {
  start_once();
  return terminals.encoding;
}
