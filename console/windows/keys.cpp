// The keys of the console on Windows, read as console key events.
#include "console/windows/keys.h"

#include "console/key_reader.h"
#include "console/terminal.h"
#include "console/utf8.h"
#include "console/windows/terminal_mode.h"

namespace {

HANDLE input_handle = INVALID_HANDLE_VALUE;

bool is_modifier(WORD virtual_key) {
  switch (virtual_key) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
    case VK_LWIN:
    case VK_RWIN:
      return true;
    default:
      return false;
  }
}

// The next key press that stands for a key of its own, skipping releases
// and modifier keys pressed alone. False at the end of input.
bool next_key_press(KEY_EVENT_RECORD& press) {
  for (;;) {
    INPUT_RECORD record;
    DWORD count = 0;
    if (!ReadConsoleInputW(input_handle, &record, 1, &count) || count == 0)
      return false;
    if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown ||
        is_modifier(record.Event.KeyEvent.wVirtualKeyCode))
      continue;
    press = record.Event.KeyEvent;
    return true;
  }
}

// A character typed at the console, in UTF-8. A C1 control is ignored, as
// the other controls are.
key character_key(char32_t code) {
  key result = make_key(key_kind::character, 0);
  result.length = encode_utf8(code, result.bytes);
  if (next_utf8_character(result.bytes, result.length).kind ==
      utf8_kind::control)
    return make_key(key_kind::ignored, 0xE0);
  return result;
}

}  // namespace

void start_keys(HANDLE input) {
  input_handle = input;
}

key read_terminal_key() {
  KEY_EVENT_RECORD press;
  if (!next_key_press(press))
    end_as_closed();
  wchar_t unit = press.uChar.UnicodeChar;
  if (unit == L'\r' || unit == L'\n')
    return make_key(key_kind::enter, unit);
  if (unit == L'\b' || unit == 0x7F)
    return make_key(key_kind::backspace, unit);
  // The line-editing keys of Windows consoles and of POSIX terminals.
  if (unit == 0x15)  // Ctrl+U
    return make_key(key_kind::erase_line, unit);
  if (unit == 0x17)  // Ctrl+W
    return make_key(key_kind::erase_word, unit);
  if (unit == 0x04 || unit == 0x1A)  // Ctrl+D, Ctrl+Z
    return make_key(key_kind::end_of_file_key, unit);
  // Arrows, function keys and the like carry no character.
  if (unit < 0x20)
    return make_key(key_kind::ignored, unit == 0 ? 0xE0 : unit);
  if (unit >= 0xD800 && unit <= 0xDBFF) {
    // A character beyond 16 bits comes as two presses: both halves.
    KEY_EVENT_RECORD low;
    if (!next_key_press(low))
      end_as_closed();
    wchar_t second = low.uChar.UnicodeChar;
    if (second < 0xDC00 || second > 0xDFFF)
      return make_key(key_kind::ignored, 0xE0);
    return character_key(0x10000 + ((char32_t(unit) - 0xD800) << 10) +
                         (char32_t(second) - 0xDC00));
  }
  if (unit >= 0xDC00 && unit <= 0xDFFF)
    return make_key(key_kind::ignored, 0xE0);
  return character_key(unit);
}

// Console pastes arrive as keys, never marked as pasted.
class no_paste : public block_source {
 public:
  int read_block(char*, int) override {
    return 0;
  }
};

block_source& pasted_text() {
  static no_paste none;
  return none;
}

bool terminal_key_comes(int wait_ms) {
  ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(wait_ms);
  for (;;) {
    INPUT_RECORD record;
    DWORD count = 0;
    // A console that went away: the read that follows ends the program.
    if (!PeekConsoleInputW(input_handle, &record, 1, &count))
      return true;
    if (count > 0) {
      if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown &&
          !is_modifier(record.Event.KeyEvent.wVirtualKeyCode))
        return true;
      // Not a key of its own: the read of the next key skips it too.
      ReadConsoleInputW(input_handle, &record, 1, &count);
      continue;
    }
    ULONGLONG now = GetTickCount64();
    if (now >= end)
      return false;
    DWORD waited =
        WaitForSingleObject(input_handle, static_cast<DWORD>(end - now));
    if (waited == WAIT_TIMEOUT)
      return false;
    if (waited != WAIT_OBJECT_0)
      return true;
  }
}
