#include "console/answer_at_terminal.h"

namespace {

// Adds the next line of the paste under way to the answer and shows it;
// true where the line ended there.
bool answer_from_paste(line_editor& line, line_reader& pastes,
                       answer_screen& screen) {
  int characters_before = line.characters;
  line_read read = read_line(pastes, line);
  if (read != line_read::none)
    screen.show(shown_line(line, characters_before));
  return read == line_read::whole;
}

}  // namespace

bool edit_answer_at_terminal(line_editor& line, line_reader& pastes,
                             terminal_keys& keys, answer_screen& screen) {
  screen.begin(line.capacity);
  bool ends_input = false;
  // One bell for the refused keys that come together: keys held down or
  // sent at once ring once, not once a key.
  bool rang = false;
  for (bool answered = answer_from_paste(line, pastes, screen); !answered;) {
    if (rang && !keys.comes(key_gap_ms))
      rang = false;
    key typed = keys.read();
    if (typed.kind == key_kind::paste) {
      hold_paste(pastes, keys.pasted_text(), pastes.encoding);
      answered = answer_from_paste(line, pastes, screen);
      continue;
    }
    edit_step step = edit_line(line, typed);
    ends_input = step.ends_input;
    answered = step.done;
    if (answered)
      break;
    if (step.refused && !rang) {
      screen.ring();
      rang = true;
    }
    screen.show(step.shown);
  }
  screen.end();
  return ends_input;
}

key next_key_at_terminal(line_reader& pastes, terminal_keys& keys) {
  for (;;) {
    // Nothing left of a paste, also of one read as it comes that ended
    // just before this answer, reads as the end of its input.
    key pasted = read_line_key(pastes);
    if (pasted.kind != key_kind::input_ended)
      return pasted;
    key typed = keys.read();
    if (typed.kind != key_kind::paste)
      return typed;
    hold_paste(pastes, keys.pasted_text(), pastes.encoding);
  }
}
