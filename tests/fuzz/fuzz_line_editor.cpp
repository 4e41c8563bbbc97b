// Feeds arbitrary keyboard bytes to the console's loop for an answer at a
// terminal, answer after answer, and checks every answer and what the
// screen shows of it, with cursor controls and without.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "console/answer_at_terminal.h"
#include "tests/answer_screen.h"
#include "tests/fuzz/utf8_check.h"
#include "tests/typed_keys.h"

namespace {

// The first byte of the input says which timed waits find nothing, as when
// a person pauses; the rest are the keys.
class fuzz_source : public typed_bytes {
 public:
  fuzz_source(const std::uint8_t* data, std::size_t size)
      : data_(data), size_(size) {
    if (size_ > 0) {
      pauses_ = data_[0];
      next_ = 1;
    }
  }

  int next_byte(int wait_ms) override {
    if (wait_ms >= 0 && pauses_ != 0 && ++timed_waits_ % pauses_ == 0)
      return no_byte;
    if (next_ >= size_)
      return input_closed;
    return data_[next_++];
  }

  bool comes() override {
    if (pauses_ != 0 && ++timed_waits_ % pauses_ == 0)
      return false;
    return next_ < size_;
  }

  bool ended() const {
    return next_ >= size_;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t next_ = 0;
  unsigned pauses_ = 0;
  unsigned timed_waits_ = 0;
};

constexpr char prompt[] = "Imie: ";

// What a person sees of the prompt and text on the prompt's line.
std::string seen(const char* text, int length) {
  answer_screen_text screen(prompt, false);
  screen.begin(0);
  screen.show(line_shown{text, length, 0, false, 0});
  return screen.line();
}

// Whether the screen cuts the line into the characters the line editor
// holds. Bytes of UTF-8 typed apart, with a pause between them, are
// characters of their own to the editor, yet one to a screen that gets
// them one after the other: a dumb screen's erasure then takes both, and a
// mark typed after them joins the character the screen shows, where the
// editor sees a cluster of its own.
bool cut_as_the_screen_cuts(const line_editor& line) {
  for (int i = 0, offset = 0; i < line.characters; ++i) {
    int length = line.character_length[i];
    if (next_utf8_character(
            reinterpret_cast<const unsigned char*>(line.text + offset),
            line.length - offset)
            .length != length)
      return false;
    offset += length;
  }
  return true;
}

// Both screens, each of which must show the answer's line as the line
// editor says it shows, no more and no less.
class both_screens : public answer_screen {
 public:
  explicit both_screens(const line_editor& line) : line_(line) {}

  void begin(int capacity) override {
    controls.begin(capacity);
    dumb.begin(capacity);
  }
  void show(const line_shown& shown) override {
    controls.show(shown);
    dumb.show(shown);
    std::string line = seen(shown.text, shown.length);
    FUZZ_CHECK(!controls_follow || controls.line() == line);
    FUZZ_CHECK(!dumb_follows || dumb.line() == line);
    // What the screens show next follows from what they show now. A dumb
    // screen's erasure goes back by columns, so characters of none that
    // were taken off the line (a soft hyphen, a mark alone) stay on it.
    bool cut_alike = cut_as_the_screen_cuts(line_);
    bool took_back_no_columns =
        shown.again && shown.erased_columns == 0 && shown.length < length_;
    controls_follow = controls_follow && cut_alike;
    dumb_follows = dumb_follows && cut_alike && !took_back_no_columns;
    length_ = shown.length;
  }
  void ring() override {}
  void end() override {}

  answer_screen_text controls{prompt, true};
  answer_screen_text dumb{prompt, false};
  bool controls_follow = true;
  bool dumb_follows = true;

 private:
  const line_editor& line_;
  int length_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  fuzz_source source(data, size);
  // Ctrl+U, Ctrl+W and Ctrl+D, as a terminal's settings give them. Once
  // the keys have run out, Enter and the end-of-file key end the answer.
  typed_keys keys(source, editing_characters{0x15, 0x17, 0x04});
  static line_reader pastes;
  start_line_reader(pastes, keys.pasted_text(), text_encoding::utf8);
  // Every other line is a name, which needs text.
  for (bool needs_text = true; !source.ended(); needs_text = !needs_text) {
    // The text goes where cgets puts it: byte 2 of a 24-byte buffer.
    char buffer[24];
    line_editor line =
        make_line_editor(buffer + 2, 20, text_encoding::utf8, needs_text);
    both_screens screens(line);
    bool ends_input = edit_answer_at_terminal(line, pastes, keys, screens);
    // Only the end-of-file key on an empty name ends the input.
    FUZZ_CHECK(!ends_input || (needs_text && line.length == 0));
    check_answer(line.text, line.length, 20);
    // The screens show exactly the finished text: erasing took back what
    // it removed, no more and no less, and a joiner held back is not
    // stored.
    std::string finished = seen(line.text, line.length);
    FUZZ_CHECK(!screens.controls_follow || screens.controls.line() == finished);
    FUZZ_CHECK(!screens.dumb_follows || screens.dumb.line() == finished);
  }
  return 0;
}
