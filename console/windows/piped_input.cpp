// The bytes of standard input on Windows when it is not a console. Piped
// text that is not UTF-8 is converted from the ANSI code page, the code page
// of text files, so that a data file written on Windows holds UTF-8 too.
#include <windows.h>

#include <cstdio>

#include "console/terminal.h"
#include "console/utf8.h"

namespace {

// Whether a line is UTF-8: every byte from 0x80 up part of a well-formed
// sequence. Judged on all its bytes as they come, however long the line, so
// that a sequence is decided once it is whole or broken, never where a
// buffer ends.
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
  // A sequence that the line's end cut short is no UTF-8 either.
  bool valid() const {
    return valid_ && pending_length_ == 0;
  }

 private:
  // A sequence still unfinished, at most 3 bytes, and the one that came.
  unsigned char pending_[4];
  int pending_length_ = 0;
  bool valid_ = true;
};

// Piped input, a line at a time: a line that is not valid UTF-8, all of it,
// is taken to be in the ANSI code page and converted. Longer lines than a
// line buffer holds lose their end, which no answer keeps anyway.
class piped_source : public block_source {
 public:
  int read_block(char* into, int room) override {
    if (position_ == length_ && !read_line())
      return 0;
    int count = length_ - position_ < room ? length_ - position_ : room;
    CopyMemory(into, line_ + position_, static_cast<SIZE_T>(count));
    position_ += count;
    return count;
  }

 private:
  bool read_line() {
    char raw[256];
    int raw_length = 0;
    utf8_judge judge;
    bool line_end = false;
    int byte;
    while ((byte = std::getchar()) != EOF) {
      if (byte == '\n') {
        line_end = true;
        break;
      }
      judge.add(static_cast<unsigned char>(byte));
      if (raw_length < static_cast<int>(sizeof raw))
        raw[raw_length++] = static_cast<char>(byte);
    }
    if (raw_length == 0 && !line_end)
      return false;
    length_ = as_utf8(raw, raw_length, judge.valid());
    if (line_end)
      line_[length_++] = '\n';
    position_ = 0;
    return true;
  }

  int as_utf8(const char* raw, int raw_length, bool is_utf8) {
    if (is_utf8) {
      CopyMemory(line_, raw, static_cast<SIZE_T>(raw_length));
      return raw_length;
    }
    wchar_t wide[256];
    int wide_length =
        MultiByteToWideChar(GetACP(), 0, raw, raw_length, wide, 256);
    return WideCharToMultiByte(CP_UTF8, 0, wide, wide_length, line_,
                               static_cast<int>(sizeof line_) - 1, nullptr,
                               nullptr);
  }

  char line_[1024];
  int length_ = 0;
  int position_ = 0;
};

}  // namespace

block_source& piped_input() {
  static piped_source piped;
  return piped;
}
