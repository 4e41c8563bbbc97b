// Feeds arbitrary keyboard bytes to the key decoder and the line editor, as
// cgets does at a terminal, and checks every line and its echo.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "console/input.h"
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
      return end_of_input;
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

// What the echo has put on the screen line.
struct screen_line {
  char bytes[64];
  int length;
};

void show(screen_line& screen, const edit_step& step, const line_editor& line,
          const key& typed) {
  bool erase = typed.kind == key_kind::backspace ||
               typed.kind == key_kind::erase_line ||
               typed.kind == key_kind::erase_word;
  if (step.redraw && erase) {
    // An erase takes back exactly the removed characters: what stays on the
    // screen is the text, and something was removed.
    FUZZ_CHECK(step.echo_length == 0);
    FUZZ_CHECK(line.length < screen.length);
    FUZZ_CHECK(std::memcmp(screen.bytes, line.text, line.length) == 0);
    FUZZ_CHECK(step.erased_columns >= 0 &&
               step.erased_columns <= 2 * (screen.length - line.length));
    screen.length = line.length;
    return;
  }
  if (step.echo_length == 0) {
    FUZZ_CHECK(!step.redraw);
    return;
  }
  FUZZ_CHECK(typed.kind == key_kind::character ||
             typed.kind == key_kind::resumed);
  if (typed.kind == key_kind::resumed) {
    FUZZ_CHECK(step.from_start && step.echo == line.text);
    screen.length = 0;
  } else {
    FUZZ_CHECK(step.echo_length == typed.length);
    FUZZ_CHECK(std::memcmp(step.echo, typed.bytes, typed.length) == 0);
  }
  // A character joined to the one before it shows the answer again whole;
  // on the screen that adds the same bytes.
  FUZZ_CHECK(screen.length + step.echo_length <= line.capacity);
  std::memcpy(screen.bytes + screen.length, step.echo, step.echo_length);
  screen.length += step.echo_length;
}

// What the screen line shows once the line is finished: a zero-width
// joiner at its end is held back from the screen, and the finished line
// drops it.
int finished_length(const screen_line& screen) {
  constexpr char joiner[] = "\xE2\x80\x8D";
  constexpr int joiner_length = sizeof joiner - 1;
  if (screen.length >= joiner_length &&
      std::memcmp(screen.bytes + screen.length - joiner_length, joiner,
                  joiner_length) == 0)
    return screen.length - joiner_length;
  return screen.length;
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
      FUZZ_CHECK(step.input_ended == (typed.kind == key_kind::end_of_file &&
                                      needs_text && line.length == 0));
      if (step.done)
        break;
      // An empty name is never finished by Enter.
      FUZZ_CHECK(!(typed.kind == key_kind::enter && !needs_text));
      show(screen, step, line, typed);
      check_answer(line.text, line.length, 20);
    }
    check_answer(line.text, line.length, 20);
    // The screen shows exactly the text: Backspace took back what it
    // removed, no more and no less.
    FUZZ_CHECK(finished_length(screen) == line.length);
    FUZZ_CHECK(std::memcmp(screen.bytes, line.text, line.length) == 0);
  }
  return 0;
}
