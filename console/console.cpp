// The console routines, the same on every platform: line and key input from
// a terminal or from a pipe, with the echo, and clearing the screen.
//
// What they keep: which standard streams are terminals and the encoding, as
// the platform found them at the start; the reader of the answers that come
// a line each (piped input, or a paste at a terminal); whether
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
#include "console/line_reader.h"
#include "console/output_block.h"
#include "console/terminal.h"

namespace {

standard_streams streams;
// The last line input found the input at its end.
bool reached_the_end = false;
// The last input at the terminal was a key typed (not pasted) for getche.
bool answered_with_a_key = false;
// The answers that come a line each: standard input where it is not a
// terminal, and at a terminal the text of the paste under way.
line_reader lines;

void flush_at_exit() {
  flush_output_block();
}

// The console starts at the first of its routines that a program calls,
// and decides then how text is encoded.
void start_console_once() {
  static bool started = false;
  if (!started) {
    started = true;
    streams = start_terminal();
    // At a terminal, no line comes but from a paste.
    start_line_reader(lines, streams.input ? pasted_text() : piped_input(),
                      streams.encoding);
    // Registered after the platform's own ends, so that what is left in the
    // block goes out before them: they follow what it shows.
    std::atexit(flush_at_exit);
  }
}

// Comes first in every routine: the console started, and what was printed
// shown where someone may wait for it.
void before_routine() {
  start_console_once();
  // What was printed is shown before a wait, where someone may be waiting
  // for it; where the next answer is already in the piped input, nothing
  // waits, and the output goes on gathering. Before keys from a terminal it
  // goes out in every case, as their echo then does.
  if (streams.input || (streams.output_awaited && !line_ready(lines)))
    flush_output_block();
}

void show(const char* bytes, int length) {
  write_output(bytes, static_cast<std::size_t>(length));
  flush_output_block();
}

// The next key at the terminal: of the paste under way, a line's first
// character, as piped input answers; otherwise as typed.
key next_terminal_key() {
  for (;;) {
    // Nothing left of a paste, also of one read as it comes that ended
    // just before this answer, reads as the end of its input.
    key pasted = read_line_key(lines);
    if (pasted.kind != key_kind::input_ended)
      return pasted;
    key typed = read_terminal_key();
    if (typed.kind != key_kind::paste)
      return typed;
    hold_paste(lines, pasted_text(), streams.encoding);
  }
}

int read_one_key(bool echo) {
  if (!streams.input) {
    key answer = read_line_key(lines);
    return answer.kind == key_kind::input_ended ? input_closed
                                                : answer.bytes[0];
  }
  key typed = next_terminal_key();
  if (typed.kind == key_kind::input_ended)
    return EOF;
  // The rest of a typed word follows at a person's pace; the rest of a
  // pasted line has been dropped with it.
  answered_with_a_key = echo && !typed.pasted;
  if (echo && typed.kind == key_kind::character)
    show(reinterpret_cast<const char*>(typed.bytes), typed.length);
  return typed.bytes[0];
}

// Adds the next line of the paste under way to the answer and shows it;
// true where the line ended there.
bool answer_from_paste(line_editor& line) {
  int characters_before = line.characters;
  line_read read = read_line(lines, line);
  if (read != line_read::none)
    show_answer(shown_line(line, characters_before));
  return read == line_read::whole;
}

// At a terminal: read a key, edit the line with it, show what the line
// shows now. A paste adds its lines as piped input does.
void edit_at_terminal(line_editor& line) {
  begin_answer(line.capacity);
  // One bell for the refused keys that come together: keys held down or
  // sent at once ring once, not once a key.
  bool rang = false;
  for (bool answered = answer_from_paste(line); !answered;) {
    if (rang && !terminal_key_comes(key_gap_ms))
      rang = false;
    key typed = read_terminal_key();
    if (typed.kind == key_kind::paste) {
      hold_paste(lines, pasted_text(), streams.encoding);
      answered = answer_from_paste(line);
      continue;
    }
    edit_step step = edit_line(line, typed);
    reached_the_end = step.ends_input;
    answered = step.done;
    if (answered)
      break;
    if (step.refused && streams.output && !rang) {
      show("\a", 1);
      rang = true;
    }
    show_answer(step.shown);
  }
  end_answer();
}

char* read_answer(char* buffer, bool needs_text) {
  before_routine();
  answered_with_a_key = false;
  int capacity = static_cast<unsigned char>(buffer[0]) - 1;
  line_editor line =
      make_line_editor(buffer + 2, capacity, streams.encoding, needs_text);
  reached_the_end = false;
  if (streams.input)
    edit_at_terminal(line);
  else
    reached_the_end = read_line(lines, line) == line_read::none;
  buffer[1] = static_cast<char>(line.length);
  return buffer + 2;
}

}  // namespace

void clrscr() {
  before_routine();
  if (streams.output) {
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

bool reached_end_of_input() {
  return reached_the_end;
}

int getch() {
  before_routine();
  answered_with_a_key = false;
  if (!streams.output)
    return 0;
  return read_one_key(false);
}

int getche() {
  before_routine();
  return read_one_key(true);
}

void wait_for_rest_of_word() {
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
  start_console_once();
  return streams.encoding;
}
