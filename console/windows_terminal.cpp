// The console on Windows, with the Windows console interfaces.
//
// Keys are read as console key events, without line input and without echo;
// the routines echo what they accept. Text goes to the console as UTF-8, as
// names are stored, and piped text that is not UTF-8 is converted from the
// ANSI code page, the code page of text files, so that a data file written
// on Windows holds UTF-8 too. The console's own modes come back on every way
// out: a normal end, exit, and Ctrl+C or Ctrl+Break. A console that is
// closed ends the program at once, storing nothing more.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "console/answer_place.h"
#include "console/characters.h"
#include "console/key_reader.h"
#include "console/line_editor.h"
#include "console/locale_encoding.h"
#include "console/terminal.h"
#include "console/utf8.h"

namespace {

HANDLE input_handle = INVALID_HANDLE_VALUE;
HANDLE output_handle = INVALID_HANDLE_VALUE;
bool input_is_a_console = false;
bool output_is_a_console = false;
DWORD console_input_mode = 0;
UINT console_output_code_page = 0;
volatile LONG program_mode_active = 0;
COORD answer_start = {0, 0};
// The buffer's width when the answer's start was learned, where the answer
// starts in its line, and the most bytes it can hold.
SHORT answer_buffer_width = 0;
int answer_offset = 0;
int answer_capacity = 0;
// What the console shows of the answer: its bytes, and its width by Unicode,
// to find its start again in a line the console reflowed.
int answer_length = 0;
int answer_columns = 0;

void leave_program_mode() {
  if (InterlockedExchange(&program_mode_active, 0) == 0)
    return;
  if (input_is_a_console) {
    // What was typed and not read was meant for the program, never for the
    // shell.
    FlushConsoleInputBuffer(input_handle);
    SetConsoleMode(input_handle, console_input_mode);
  }
  if (output_is_a_console)
    SetConsoleOutputCP(console_output_code_page);
}

// Runs on a thread of its own when Ctrl+C or Ctrl+Break is pressed or the
// console is closed; the default handler then ends the process.
BOOL WINAPI on_console_event(DWORD) {
  leave_program_mode();
  return FALSE;
}

// The console went away while a key was awaited: the program ends as the
// close of its window ends it, not as if the answers had been given.
[[noreturn]] void end_as_closed() {
  leave_program_mode();
  ExitProcess(STATUS_CONTROL_C_EXIT);
}

void finish_terminal() {
  std::fflush(stdout);
  // The prompt after a program should start a line of its own.
  CONSOLE_SCREEN_BUFFER_INFO screen;
  if (output_is_a_console &&
      !(GetConsoleScreenBufferInfo(output_handle, &screen) &&
        screen.dwCursorPosition.X == 0)) {
    std::fputs("\n", stdout);
    std::fflush(stdout);
  }
  leave_program_mode();
}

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

text_encoding locale_encoding() {
  return text_encoding::utf8;
}

terminal_use start_terminal() {
  // The data is the same bytes on every platform: no line-end translation.
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  // Whole texts go to the console in one write, flushed after each: the
  // console would show each byte of a character written alone as one that
  // is no character. The buffer holds the largest text there is, the
  // programs' output block.
  static char output_buffer[1 << 16];
  std::setvbuf(stdout, output_buffer, _IOFBF, sizeof output_buffer);
  input_handle = GetStdHandle(STD_INPUT_HANDLE);
  output_handle = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode;
  input_is_a_console = GetConsoleMode(input_handle, &console_input_mode) != 0;
  output_is_a_console = GetConsoleMode(output_handle, &mode) != 0;
  std::atexit(finish_terminal);
  terminal_use use = {
      input_is_a_console, output_is_a_console, locale_encoding(),
      output_is_a_console || GetFileType(output_handle) == FILE_TYPE_PIPE};
  if (!use.input && !use.output)
    return use;
  console_output_code_page = GetConsoleOutputCP();
  SetConsoleCtrlHandler(on_console_event, TRUE);
  program_mode_active = 1;
  if (use.output)
    SetConsoleOutputCP(CP_UTF8);
  if (use.input)
    SetConsoleMode(input_handle, ENABLE_PROCESSED_INPUT);
  return use;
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
    return make_key(key_kind::end_of_file, unit);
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
void drop_rest_of_pasted_terminal_line() {}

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

// The console keeps its own rows, and is asked where the cursor is.
bool show_text(const char* bytes, std::size_t size) {
  bool written = std::fwrite(bytes, 1, size, stdout) == size;
  return std::fflush(stdout) == 0 && written;
}

void clear_terminal() {
  std::fflush(stdout);
  CONSOLE_SCREEN_BUFFER_INFO screen;
  if (!GetConsoleScreenBufferInfo(output_handle, &screen))
    return;
  DWORD cells =
      static_cast<DWORD>(screen.dwSize.X) * static_cast<DWORD>(screen.dwSize.Y);
  COORD home = {0, 0};
  DWORD written;
  FillConsoleOutputCharacterW(output_handle, L' ', cells, home, &written);
  FillConsoleOutputAttribute(output_handle, screen.wAttributes, cells, home,
                             &written);
  SetConsoleCursorPosition(output_handle, home);
}

block_source& piped_input() {
  static piped_source piped;
  return piped;
}

namespace {

// Rows that the answer can reach are made below it first: at the bottom of
// the buffer the console scrolls as the answer wraps, which would move the
// answer away from where it was found to start.
void mark_answer_start() {
  std::fflush(stdout);
  CONSOLE_SCREEN_BUFFER_INFO screen;
  if (!output_is_a_console ||
      !GetConsoleScreenBufferInfo(output_handle, &screen))
    return;
  COORD at = screen.dwCursorPosition;
  int rows = rows_below_answer(answer_capacity, screen.dwSize.X);
  if (at.Y + rows > screen.dwSize.Y - 1) {
    // Each line end moves the cursor down or scrolls the answer's line up.
    for (int i = 0; i < rows; ++i)
      std::fputs("\n", stdout);
    std::fflush(stdout);
    if (GetConsoleScreenBufferInfo(output_handle, &screen))
      at.Y = static_cast<SHORT>(screen.dwCursorPosition.Y - rows);
    SetConsoleCursorPosition(output_handle, at);
  }
  answer_start = at;
  answer_buffer_width = screen.dwSize.X;
  answer_offset = at.X;
}

// The console knows where the answer started: back there, blank the rows
// that the answer can take, and write the text again, however wide the
// console drew what changed. A console that was resized meanwhile has reflowed
// its lines into the new width, with the cursor just after the answer.
bool redraw_answer(const char* text, int length) {
  std::fflush(stdout);
  CONSOLE_SCREEN_BUFFER_INFO screen;
  if (!output_is_a_console ||
      !GetConsoleScreenBufferInfo(output_handle, &screen))
    return false;
  if (screen.dwSize.X != answer_buffer_width) {
    screen_position end = {screen.dwCursorPosition.Y,
                           screen.dwCursorPosition.X};
    screen_position start;
    if (reflowed_answer_start(end, answer_offset, answer_columns,
                              screen.dwSize.X, &start))
      answer_start = {static_cast<SHORT>(start.column),
                      static_cast<SHORT>(start.row)};
    answer_buffer_width = screen.dwSize.X;
  }
  if (answer_start.Y >= screen.dwSize.Y || answer_start.X >= screen.dwSize.X)
    answer_start = screen.dwCursorPosition;
  // Row by row: Wine's console shows only the first row of a fill that
  // runs over several.
  int rows = rows_below_answer(answer_capacity, screen.dwSize.X);
  COORD row_start = answer_start;
  for (int row = 0; row <= rows && row_start.Y < screen.dwSize.Y; ++row) {
    DWORD written;
    FillConsoleOutputCharacterW(
        output_handle, L' ', static_cast<DWORD>(screen.dwSize.X - row_start.X),
        row_start, &written);
    row_start.X = 0;
    ++row_start.Y;
  }
  SetConsoleCursorPosition(output_handle, answer_start);
  std::fwrite(text, 1, static_cast<std::size_t>(length), stdout);
  std::fflush(stdout);
  return true;
}

void write_text(const char* bytes, int length) {
  if (length <= 0)
    return;
  std::fwrite(bytes, 1, static_cast<std::size_t>(length), stdout);
  std::fflush(stdout);
}

}  // namespace

// The console reports where the answer is after a resize, when it is next
// drawn again: nothing is drawn at the resize itself, and the console keeps
// its rows itself.
void begin_answer(int capacity) {
  answer_capacity = capacity;
  answer_length = 0;
  answer_columns = 0;
}

void show_answer(const line_shown& shown) {
  bool first = answer_length == 0;
  if (first && shown.length > 0) {
    mark_answer_start();
    write_text(shown.text, shown.length);
  } else if (!first &&
             !(shown.again && redraw_answer(shown.text, shown.length))) {
    // Without a console to draw on, backspaces are all there is.
    for (int i = 0; i < shown.erased_columns; ++i)
      write_text("\b \b", 3);
    write_text(shown.text + shown.unchanged, shown.length - shown.unchanged);
  }
  answer_length = shown.length;
  answer_columns = text_columns(shown.text, shown.length, text_encoding::utf8);
}

void end_answer() {
  answer_length = 0;
}
