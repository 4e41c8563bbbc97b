#include "console/screen_text.h"

#include <cstring>

#include "console/characters.h"

namespace {

constexpr int room = static_cast<int>(sizeof screen_text{}.bytes);

bool is_kept(unsigned char c) {
  return c == '\n' || !is_control_byte(c);
}

// Makes room for count more bytes by leaving out the oldest whole lines;
// where the last line alone is too long, its oldest characters.
void make_room(screen_text& screen, int count) {
  int excess = screen.length + count - room;
  if (excess <= 0)
    return;
  const char* line_end = static_cast<const char*>(
      std::memchr(screen.bytes + excess - 1, '\n',
                  static_cast<std::size_t>(screen.length - excess + 1)));
  int drop = line_end != nullptr ? static_cast<int>(line_end - screen.bytes) + 1
                                 : excess;
  // Where the oldest text is cut off inside a line, the rest of a character
  // cut in two goes with it.
  drop +=
      rest_of_cut_character(screen.bytes, drop, screen.length, screen.encoding);
  std::memmove(screen.bytes, screen.bytes + drop,
               static_cast<std::size_t>(screen.length - drop));
  screen.length -= drop;
  screen.line_start = screen.line_start > drop ? screen.line_start - drop : 0;
}

}  // namespace

void clear_screen_text(screen_text& screen, text_encoding encoding) {
  screen.length = 0;
  screen.line_start = 0;
  screen.encoding = encoding;
}

void add_screen_text(screen_text& screen, const char* bytes, int length) {
  // Only the newest room's worth of what is kept can stay.
  int start = length;
  for (int kept = 0; start > 0 && kept < room; --start)
    if (is_kept(static_cast<unsigned char>(bytes[start - 1])))
      ++kept;
  start += rest_of_cut_character(bytes, start, length, screen.encoding);
  int count = 0;
  for (int i = start; i < length; ++i)
    if (is_kept(static_cast<unsigned char>(bytes[i])))
      ++count;
  make_room(screen, count);
  for (int i = start; i < length; ++i) {
    char c = bytes[i];
    if (!is_kept(static_cast<unsigned char>(c)))
      continue;
    screen.bytes[screen.length++] = c;
    if (c == '\n')
      screen.line_start = screen.length;
  }
}

void cut_last_line(screen_text& screen, int length) {
  if (length < last_line_length(screen))
    screen.length = screen.line_start + length;
}

int last_line_length(const screen_text& screen) {
  return screen.length - screen.line_start;
}

cursor_place cursor_after_text(const char* bytes, int length, int width,
                               text_encoding encoding) {
  cursor_place end = {0, 0};
  if (width <= 0)
    return end;
  for (int i = 0; i < length;) {
    int size = next_character(bytes + i, length - i, encoding).length;
    int columns = character_columns(bytes + i, size, encoding);
    i += size;
    if (columns == 0)
      continue;
    if (columns > width)
      columns = width;
    if (end.column + columns > width) {
      ++end.row;
      end.column = 0;
    }
    end.column += columns;
  }
  return end;
}

int rows_of_line(const char* bytes, int length, int width,
                 text_encoding encoding) {
  return cursor_after_text(bytes, length, width, encoding).row + 1;
}

int last_character_length(const char* bytes, int length,
                          text_encoding encoding) {
  // Where a character starts is known only from the start of the text.
  int last = 0;
  for (int i = 0; i < length; i += last)
    last = next_character(bytes + i, length - i, encoding).length;
  return last;
}

int first_line_that_fits(const screen_text& screen, int width, int rows,
                         int last_line_rows) {
  int start = screen.line_start;
  int used = rows_of_line(screen.bytes + start, last_line_length(screen), width,
                          screen.encoding);
  if (used < last_line_rows)
    used = last_line_rows;
  while (start > 0) {
    // The line before: from after the break before it to its own break.
    int end = start - 1;
    int begin = end;
    while (begin > 0 && screen.bytes[begin - 1] != '\n')
      --begin;
    used +=
        rows_of_line(screen.bytes + begin, end - begin, width, screen.encoding);
    if (used > rows)
      break;
    start = begin;
  }
  return start;
}
