#include "console/line_editor.h"

#include <cstring>

#include "console/characters.h"
#include "console/unicode.h"
#include "console/utf8.h"

line_editor make_line_editor(char* text, int capacity, text_encoding encoding,
                             bool needs_text) {
  // The lengths of the characters are set as they are added.
  line_editor line;
  line.text = text;
  line.capacity = capacity < 0 ? 0 : capacity;
  line.encoding = encoding;
  line.needs_text = needs_text;
  line.length = 0;
  line.characters = 0;
  line.shown_length = 0;
  line.text[0] = '\0';
  return line;
}

namespace {

// The code point of a stored UTF-8 character.
char32_t code_point_of(const char* bytes, int length) {
  return next_utf8_character(reinterpret_cast<const unsigned char*>(bytes),
                             length)
      .code_point;
}

// The last grapheme cluster of the line: its first character and its width.
// Where a cluster begins depends on what comes before it (a run of flags,
// say), so the walk starts at the beginning of the line.
struct cluster {
  int offset;
  int first_character;
  int width;
};

cluster last_cluster(const line_editor& line) {
  grapheme_breaker breaker = make_grapheme_breaker();
  cluster last{};
  for (int i = 0, offset = 0; i < line.characters; ++i) {
    int length = line.character_length[i];
    char32_t code_point = code_point_of(line.text + offset, length);
    if (starts_cluster(breaker, code_point))
      last = cluster{offset, i, 0};
    last.width += character_columns(line.text + offset, length, line.encoding);
    offset += length;
  }
  return last;
}

int remove_cluster(line_editor& line) {
  cluster last = last_cluster(line);
  line.length = last.offset;
  line.characters = last.first_character;
  line.text[line.length] = '\0';
  return last.width;
}

// Removes the last multibyte character of the locale's codeset. Returns its
// width.
int remove_locale_character(line_editor& line) {
  int length = line.character_length[--line.characters];
  line.length -= length;
  int width = character_columns(line.text + line.length, length, line.encoding);
  line.text[line.length] = '\0';
  return width;
}

// Removes the last character and stores its width; false when the line is
// empty.
bool remove_character(line_editor& line, int* width) {
  if (line.characters == 0)
    return false;
  if (line.encoding == text_encoding::locale)
    *width = remove_locale_character(line);
  else
    *width = remove_cluster(line);
  return true;
}

// Removes every character of the line and returns their width.
int remove_all(line_editor& line) {
  int width = 0;
  for (int removed = 0; remove_character(line, &removed);)
    width += removed;
  return width;
}

bool ends_in_blank(const line_editor& line) {
  return line.length > 0 && line.text[line.length - 1] == ' ';
}

// Removes the last word, as a terminal's word erase does: the blanks before
// the cursor, then the characters up to the blank before them. Returns
// their width.
int remove_word(line_editor& line) {
  int width = 0;
  int removed = 0;
  while (ends_in_blank(line) && remove_character(line, &removed))
    width += removed;
  while (!ends_in_blank(line) && remove_character(line, &removed))
    width += removed;
  return width;
}

// Whether the character at index starts a grapheme cluster.
bool starts_cluster_at(const line_editor& line, int index) {
  grapheme_breaker breaker = make_grapheme_breaker();
  bool starts = true;
  for (int i = 0, offset = 0; i <= index; ++i) {
    int length = line.character_length[i];
    starts = starts_cluster(breaker, code_point_of(line.text + offset, length));
    offset += length;
  }
  return starts;
}

// A character joined to the one before it: a combining mark, a skin tone,
// an emoji after a joiner.
bool joins_the_one_before(const line_editor& line) {
  return line.encoding == text_encoding::utf8 &&
         last_cluster(line).first_character < line.characters - 1;
}

// The length of text without a zero-width joiner at its end.
int without_trailing_joiner(const char* text, int length) {
  constexpr char joiner[] = "\xE2\x80\x8D";
  constexpr int joiner_length = sizeof joiner - 1;
  if (length >= joiner_length &&
      std::memcmp(text + length - joiner_length, joiner, joiner_length) == 0)
    return length - joiner_length;
  return length;
}

line_shown shown_after(line_editor& line, bool again, int erased_columns) {
  line_shown shown{};
  shown.text = line.text;
  shown.length = without_trailing_joiner(line.text, line.length);
  shown.unchanged =
      line.shown_length < shown.length ? line.shown_length : shown.length;
  shown.again = again;
  shown.erased_columns = erased_columns;
  line.shown_length = shown.length;
  return shown;
}

}  // namespace

bool add_character(line_editor& line, const char* bytes, int length) {
  if (line.length + length > line.capacity)
    return false;
  for (int i = 0; i < length; ++i)
    line.text[line.length + i] = bytes[i];
  line.length += length;
  line.text[line.length] = '\0';
  line.character_length[line.characters++] = static_cast<unsigned char>(length);
  return true;
}

int add_ascii(line_editor& line, const char* bytes, int length) {
  int room = line.capacity - line.length;
  int added = length < room ? length : room;
  // A few bytes as a rule, copied faster than a library call starts.
  char* to = line.text + line.length;
  unsigned char* lengths = line.character_length + line.characters;
  for (int i = 0; i < added; ++i) {
    to[i] = bytes[i];
    lengths[i] = 1;
  }
  line.length += added;
  line.characters += added;
  line.text[line.length] = '\0';
  return added;
}

// A zero-width joiner that ends a finished line joins nothing: the limit
// refused what it was to join, or nothing came after it. The screen never
// showed it, so it is not stored either.
void finish_line(line_editor& line) {
  if (line.encoding != text_encoding::utf8)
    return;
  int length = without_trailing_joiner(line.text, line.length);
  if (length == line.length)
    return;
  line.length = length;
  --line.characters;
  line.text[line.length] = '\0';
}

edit_step edit_line(line_editor& line, const key& typed) {
  edit_step step{};
  bool again = false;
  int erased_columns = 0;
  switch (typed.kind) {
    case key_kind::character:
      step.refused = !add_character(
          line, reinterpret_cast<const char*>(typed.bytes), typed.length);
      again = !step.refused && joins_the_one_before(line);
      break;
    case key_kind::backspace:
      again = remove_character(line, &erased_columns);
      break;
    case key_kind::erase_line:
      again = line.characters > 0;
      erased_columns = remove_all(line);
      break;
    case key_kind::erase_word:
      again = line.characters > 0;
      erased_columns = remove_word(line);
      break;
    case key_kind::end_of_file_key:
      // Anywhere but on an empty answer that needs text, it is ignored.
      step.ends_input = line.needs_text && line.length == 0;
      step.done = step.ends_input;
      break;
    case key_kind::enter:
      step.done = !(line.needs_text && line.length == 0);
      break;
    case key_kind::ignored:
    case key_kind::resumed:
    case key_kind::resized:
    case key_kind::paste:
    case key_kind::input_ended:
      break;
  }
  if (step.done)
    finish_line(line);
  step.shown = shown_after(line, again, erased_columns);
  return step;
}

line_shown shown_line(line_editor& line, int characters_before) {
  bool joined = line.encoding == text_encoding::utf8 && characters_before > 0 &&
                line.characters > characters_before &&
                !starts_cluster_at(line, characters_before);
  return shown_after(line, joined, 0);
}
