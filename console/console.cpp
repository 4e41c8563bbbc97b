// The console routines, the same on every platform: line and key input from
// a terminal or from a pipe, with the echo, and clearing the screen.
//
// What they keep: which standard streams are terminals and the encoding, as
// the platform found them at the start; the reader of the answers that come
// a line each (piped input, or a paste at a terminal); whether
// the last line input found the input's end, and whether the last answer
// was a typed key, which the callers ask about afterwards. The output goes
// through the program's output block (output_block.h), flushed here before
// every wait that someone may be watching; the answer being typed at a
// terminal is shown by the screen's own code, once the block is flushed.
#include "console/console.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "console/answer_at_terminal.h"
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

void show_now(const char* bytes, int length) {
  write_output(bytes, static_cast<std::size_t>(length));
  flush_output_block();
}

// The terminal's keys and screen, for the loop for an answer.
class console_keys : public terminal_keys {
 public:
  key read() override {
    return read_terminal_key();
  }
  bool comes(int wait_ms) override {
    return terminal_key_comes(wait_ms);
  }
  block_source& pasted_text() override {
    return ::pasted_text();
  }
};

class console_screen : public answer_screen {
 public:
  void begin(int capacity) override {
    begin_answer(capacity);
  }
  void show(const line_shown& shown) override {
    show_answer(shown);
  }
  void ring() override {
    if (streams.output)
      show_now("\a", 1);
  }
  void end() override {
    end_answer();
  }
};

console_keys keys;
console_screen screen;

int read_one_key(bool echo) {
  if (!streams.input) {
    key answer = read_line_key(lines);
    return answer.kind == key_kind::input_ended ? EOF : answer.bytes[0];
  }
  // At a terminal a key always comes: one that goes away ends the run as
  // a hang-up.
  read_flow_control_as_keys();
  key typed = next_key_at_terminal(lines, keys);
  // The rest of a typed word follows at a person's pace; the rest of a
  // pasted line has been dropped with it.
  answered_with_a_key = echo && !typed.pasted;
  if (echo && typed.kind == key_kind::character)
    echo_key(reinterpret_cast<const char*>(typed.bytes), typed.length);
  return typed.bytes[0];
}

char* read_answer(char* buffer, bool needs_text) {
  before_routine();
  answered_with_a_key = false;
  int capacity = static_cast<unsigned char>(buffer[0]) - 1;
  line_editor line =
      make_line_editor(buffer + 2, capacity, streams.encoding, needs_text);
  reached_the_end = false;
  if (streams.input) {
    read_flow_control_as_keys();
    reached_the_end = edit_answer_at_terminal(line, lines, keys, screen);
  } else {
    reached_the_end = read_line(lines, line) == line_read::none;
  }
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
  read_flow_control_as_keys();
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    end - std::chrono::steady_clock::now())
                    .count();
    if (left <= 0 ||
        !terminal_key_comes(left < key_pause_ms ? static_cast<int>(left)
                                                : key_pause_ms) ||
        read_terminal_key().kind == key_kind::enter)
      break;
  }
}

text_encoding console_encoding() {
  return streams.encoding;
}
