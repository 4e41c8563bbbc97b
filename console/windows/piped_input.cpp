// The bytes of standard input on Windows when it is not a console. Piped
// text that is not UTF-8 is converted from the ANSI code page, the code page
// of text files, so that a data file written on Windows holds UTF-8 too.
#include <windows.h>

#include <cstdio>

#include "console/terminal.h"
#include "console/utf8.h"

namespace {

// Whether a line is UTF-8: every byte from 0x80 up part of a well-formed
// sequence. Judged on its bytes as they come, so that a sequence is decided
// once it is whole or broken, never where a buffer ends.
class utf8_judge {
 public:
  void add(unsigned char byte) {
    pending_[pending_length_++] = byte;
    while (pending_length_ > 0) {
      utf8_character character = next_utf8_character(pending_, pending_length_);
      if (character.unfinished)
        return;
      if (character.length == 1 && pending_[0] >= 0x80)
        valid_ = false;
      pending_length_ -= character.length;
      MoveMemory(pending_, pending_ + character.length,
                 static_cast<SIZE_T>(pending_length_));
    }
  }
  // Of a whole line: a sequence that the line's end cut short is no UTF-8
  // either.
  bool valid() const {
    return valid_ && pending_length_ == 0;
  }
  // Of the start of a line, whose next bytes may finish a sequence.
  bool valid_so_far() const {
    return valid_;
  }

 private:
  // A sequence still unfinished, at most 3 bytes, and the one that came.
  unsigned char pending_[4];
  int pending_length_ = 0;
  bool valid_ = true;
};

// The most bytes of a line held before they are passed on.
constexpr int line_hold = 1 << 16;

// Piped input, a line at a time: a line that is not valid UTF-8 is taken to
// be in the ANSI code page and converted. A line is held whole up to the
// hold's size and judged on all of it; a longer one is judged on what is
// held, and the rest of it is passed on as that says. Nothing is left out
// here: what an answer takes of a line is the line reader's to say.
class piped_source : public block_source {
 public:
  int read_block(char* into, int room) override {
    if (next_ == end_ && !hold_more())
      return 0;
    int count = end_ - next_ < room ? end_ - next_ : room;
    CopyMemory(into, text_ + next_, static_cast<SIZE_T>(count));
    next_ += count;
    return count;
  }

 private:
  // Holds the input up to the next line end, or as much of a line as the
  // hold takes, and converts it where its line is not UTF-8.
  bool hold_more() {
    bool line_start = !inside_line_;
    utf8_judge judge;
    int length = 0;
    int byte;
    while (length < line_hold && (byte = std::getchar()) != EOF) {
      text_[length++] = static_cast<char>(byte);
      if (byte == '\n')
        break;
      judge.add(static_cast<unsigned char>(byte));
    }
    if (length == 0)
      return false;
    inside_line_ = length == line_hold && text_[length - 1] != '\n';
    if (line_start)
      line_is_utf8_ = inside_line_ ? judge.valid_so_far() : judge.valid();
    next_ = 0;
    end_ = line_is_utf8_ ? length : as_utf8(length);
    return true;
  }

  // Converts the text held from the ANSI code page, in place.
  int as_utf8(int length) {
    int wide_length =
        MultiByteToWideChar(GetACP(), 0, text_, length, wide_, line_hold);
    return WideCharToMultiByte(CP_UTF8, 0, wide_, wide_length, text_,
                               static_cast<int>(sizeof text_), nullptr,
                               nullptr);
  }

  // A byte of the code page becomes at most three of UTF-8.
  char text_[3 * line_hold];
  wchar_t wide_[line_hold];
  int next_ = 0;
  int end_ = 0;
  // The last text held is part of a line that goes on after it.
  bool inside_line_ = false;
  bool line_is_utf8_ = true;
};

}  // namespace

block_source& piped_input() {
  static piped_source piped;
  return piped;
}
