// Feeds arbitrary keyboard bytes to the key decoder and the line editor, as
// cgets does at a terminal, and checks every line and its echo.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "console/line_editor.h"
#include "tests/fuzz/utf8_check.h"

namespace {

// The first byte of the input says which timed waits find nothing, as when
// a person pauses; the rest are the keys.
class fuzz_source : public byte_source {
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

// What the screen line shows.
struct screen_line {
  char bytes[64];
  int length;
};

// Follows what the line editor says the line shows: it keeps what the
// screen already shows, and removes or adds only what changed.
void show(screen_line& screen, const line_shown& shown,
          const line_editor& line) {
  FUZZ_CHECK(shown.text == line.text);
  FUZZ_CHECK(0 <= shown.unchanged && shown.unchanged <= shown.length &&
             shown.length <= line.length);
  FUZZ_CHECK(shown.unchanged <= screen.length);
  FUZZ_CHECK(std::memcmp(screen.bytes, shown.text, shown.unchanged) == 0);
  // Without a redraw the screen only gains characters.
  if (!shown.again)
    FUZZ_CHECK(shown.unchanged == screen.length && shown.erased_columns == 0);
  FUZZ_CHECK(shown.erased_columns >= 0 &&
             shown.erased_columns <= 2 * (screen.length - shown.unchanged));
  std::memcpy(screen.bytes, shown.text, shown.length);
  screen.length = shown.length;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  fuzz_source source(data, size);
  // Ctrl+U, Ctrl+W and Ctrl+D, as a terminal's settings give them.
  editing_characters editing;
  editing.erase_line = 0x15;
  editing.erase_word = 0x17;
  editing.end_of_file = 0x04;
  key_reader reader = make_key_reader(source, text_encoding::utf8, editing);
  // Every other line is a name, which needs text.
  for (bool needs_text = true; !source.ended(); needs_text = !needs_text) {
    // The text goes where cgets puts it: byte 2 of a 24-byte buffer.
    char buffer[24];
    line_editor line =
        make_line_editor(buffer + 2, 20, text_encoding::utf8, needs_text);
    screen_line screen{};
    for (;;) {
      key typed = read_key(reader);
      edit_step step = edit_line(line, typed);
      // Only the end-of-file character on an empty name ends the input.
      FUZZ_CHECK(step.ends_input == (typed.kind == key_kind::end_of_file_key &&
                                     needs_text && line.length == 0));
      if (step.done)
        break;
      // Enter finishes every line but an empty name, and a pasted Enter
      // every line.
      if (typed.kind == key_kind::enter)
        FUZZ_CHECK(needs_text && line.length == 0 && !typed.pasted);
      show(screen, step.shown, line);
      check_answer(line.text, line.length, 20);
    }
    check_answer(line.text, line.length, 20);
    // The screen shows exactly the finished text: erasing took back what it
    // removed, no more and no less, and a joiner held back is not stored.
    FUZZ_CHECK(screen.length == line.length);
    FUZZ_CHECK(std::memcmp(screen.bytes, line.text, line.length) == 0);
  }
  return 0;
}
