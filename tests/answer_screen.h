// What a terminal shows of an answer's line as the console writes it, for
// the tests and the fuzz target that drive the loop for an answer at a
// terminal: the line is the console's own screen text (console/screen_text.h)
// after a prompt, and the cursor stands at its end.
//
// With cursor controls, the answer is drawn again after its prompt where the
// line editor says so, and what is only added is written after it; such a
// terminal draws a character that joins the one before it as part of their
// cluster only when it gets them together, and shows one written on its own
// apart, after a dotted circle (a joiner shows nothing of its own). Without
// them (a dumb terminal), each column erased is a backspace, a blank and a
// backspace: the characters in those columns leave, one only half in them
// stays, and a prompt in them goes.
#pragma once

#include <string>

#include "console/answer_at_terminal.h"
#include "console/characters.h"
#include "console/screen_text.h"
#include "console/unicode.h"
#include "console/utf8.h"

class answer_screen_text final : public answer_screen {
 public:
  static constexpr int width = 80;

  answer_screen_text(const char* prompt, bool cursor_controls)
      : cursor_controls_(cursor_controls) {
    clear_screen_text(text_, text_encoding::utf8);
    add_screen_text(text_, prompt,
                    static_cast<int>(std::string(prompt).size()));
  }

  void begin(int) override {
    prompt_length_ = last_line_length(text_);
  }

  void show(const line_shown& shown) override {
    if (shown.again && cursor_controls_) {
      cut_last_line(text_, prompt_length_);
      add_screen_text(text_, shown.text, shown.length);
      return;
    }
    erase_columns(shown.erased_columns);
    const char* added = shown.text + shown.unchanged;
    int length = shown.length - shown.unchanged;
    if (length > 0 && cursor_controls_ && joins_the_answer(added, length))
      add_screen_text(text_, "\u25CC", 3);
    add_screen_text(text_, added, length);
  }

  void ring() override {
    ++bells;
  }

  void end() override {}

  // The line the answer is on, its prompt included, as a person sees it:
  // characters of no width show nothing before one that takes columns in
  // their cluster, nor does a joiner at the end, and joiners in a row join
  // as one.
  std::string line() const {
    const std::string joiner = "\u200D";
    std::string answer;
    grapheme_breaker breaker = make_grapheme_breaker();
    bool cluster_shows = false;
    for (int i = prompt_length_; i < line_length();) {
      const char* at = line_start() + i;
      utf8_character c = next_code_point(at, line_length() - i);
      bool takes_columns =
          character_columns(at, c.length, text_encoding::utf8) > 0;
      if (starts_cluster(breaker, c.code_point))
        cluster_shows = false;
      cluster_shows = cluster_shows || takes_columns;
      bool second_joiner = c.code_point == 0x200D &&
                           answer.size() >= joiner.size() &&
                           answer.compare(answer.size() - joiner.size(),
                                          joiner.size(), joiner) == 0;
      if (cluster_shows && !second_joiner)
        answer.append(at, static_cast<std::size_t>(c.length));
      i += c.length;
    }
    if (answer.size() >= joiner.size() &&
        answer.compare(answer.size() - joiner.size(), joiner.size(), joiner) ==
            0)
      answer.resize(answer.size() - joiner.size());
    return std::string(line_start(), static_cast<std::size_t>(prompt_length_)) +
           answer;
  }

  // The column the cursor stands in, counted from 0.
  int cursor_column() const {
    return cursor_after_text(line_start(), line_length(), width,
                             text_encoding::utf8)
        .column;
  }

  int bells = 0;

 private:
  const char* line_start() const {
    return text_.bytes + text_.line_start;
  }

  int line_length() const {
    return last_line_length(text_);
  }

  void erase_columns(int columns) {
    while (columns > 0 && line_length() > 0) {
      int last = last_character_length(line_start(), line_length(),
                                       text_encoding::utf8);
      int character = line_length() - last;
      int taken = character_columns(line_start() + character, last,
                                    text_encoding::utf8);
      if (taken > columns)
        return;
      columns -= taken;
      cut_last_line(text_, character);
    }
  }

  // Whether the first character of what is added joins the answer's last
  // one into a cluster. A joiner that the screen held back comes before it,
  // and shows nothing of its own.
  bool joins_the_answer(const char* added, int length) const {
    if (line_length() == prompt_length_)
      return false;
    grapheme_breaker breaker = make_grapheme_breaker();
    const char* answer = line_start() + prompt_length_;
    int answer_length = line_length() - prompt_length_;
    for (int i = 0; i < answer_length;) {
      utf8_character c = next_code_point(answer + i, answer_length - i);
      starts_cluster(breaker, c.code_point);
      i += c.length;
    }
    for (int i = 0; i < length;) {
      utf8_character c = next_code_point(added + i, length - i);
      bool starts = starts_cluster(breaker, c.code_point);
      if (c.code_point != 0x200D)
        return !starts;
      i += c.length;
    }
    return false;
  }

  static utf8_character next_code_point(const char* bytes, int length) {
    return next_utf8_character(reinterpret_cast<const unsigned char*>(bytes),
                               length);
  }

  bool cursor_controls_;
  screen_text text_;
  int prompt_length_ = 0;
};
