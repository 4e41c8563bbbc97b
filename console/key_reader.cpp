#include "console/key_reader.h"

#include <cstring>

#include "console/characters.h"

namespace {

constexpr int escape = 0x1B;

int next(key_reader& reader, int wait_ms) {
  if (reader.pending_count == 0)
    return reader.source->next_byte(wait_ms);
  return reader.pending[--reader.pending_count];
}

// Keeps a byte that was read ahead and turned out to start the next key. It
// comes again before the bytes kept earlier.
void put_back(key_reader& reader, int byte) {
  if (byte >= 0)
    reader.pending[reader.pending_count++] = static_cast<unsigned char>(byte);
}

// A character, whose bytes may still be arriving: more are read while they
// can make it longer. The bytes read that it does not take start the next
// key; one that is not printable (a control, a multibyte character of the
// locale cut short or invalid) is dropped.
key read_character(key_reader& reader, int first, int wait_ms) {
  char bytes[longest_character] = {static_cast<char>(first)};
  int count = 1;
  text_character character = next_character(bytes, count, reader.encoding);
  while (character.unfinished) {
    int byte = next(reader, wait_ms);
    if (byte < 0)
      break;
    bytes[count++] = static_cast<char>(byte);
    character = next_character(bytes, count, reader.encoding);
  }
  while (count > character.length)
    put_back(reader, static_cast<unsigned char>(bytes[--count]));
  if (!character.printable)
    return make_key(key_kind::ignored, first);
  key result = make_key(key_kind::character, first);
  result.length = count;
  std::memcpy(result.bytes, bytes, static_cast<std::size_t>(count));
  return result;
}

// The marks that a terminal sends around pasted text, as a program asks it
// to: CSI 200 ~ before it and CSI 201 ~ after it.
enum class paste_mark { none, start, end };

// Consumes the rest of an escape sequence whose Escape has been read, and
// says which paste mark it was, if one.
paste_mark skip_escape_sequence(key_reader& reader) {
  int byte = next(reader, key_gap_ms);
  if (byte == 'O') {
    // SS3: one final byte, as sent for arrows and F1-F4 in keypad mode.
    byte = next(reader, key_gap_ms);
    if (byte < 0x40 || byte > 0x7E)
      put_back(reader, byte);
    return paste_mark::none;
  }
  if (byte != '[') {
    // A lone Escape, or Alt with a key: the key that follows is its own.
    put_back(reader, byte);
    return paste_mark::none;
  }
  byte = next(reader, key_gap_ms);
  if (byte == '[') {
    // The Linux console sends F1-F5 as ESC [ [ and one letter.
    byte = next(reader, key_gap_ms);
    if (byte < 0x40 || byte > 0x7E)
      put_back(reader, byte);
    return paste_mark::none;
  }
  // CSI: parameter and intermediate bytes, then one final byte.
  char parameters[4] = {};
  int count = 0;
  for (; byte >= 0x20 && byte <= 0x3F; byte = next(reader, key_gap_ms)) {
    if (count < 4)
      parameters[count] = static_cast<char>(byte);
    ++count;
  }
  if (byte < 0x40 || byte > 0x7E) {
    put_back(reader, byte);
    return paste_mark::none;
  }
  if (byte != '~' || count != 3)
    return paste_mark::none;
  if (std::memcmp(parameters, "200", 3) == 0)
    return paste_mark::start;
  if (std::memcmp(parameters, "201", 3) == 0)
    return paste_mark::end;
  return paste_mark::none;
}

// In a paste, an Escape starts its end mark, or else it is a control
// character of the pasted text, ignored alone as piped input ignores it:
// the bytes after it are read again as the text they are.
paste_mark read_pasted_escape(key_reader& reader) {
  constexpr char end_mark[] = "[201~";
  constexpr int length = sizeof end_mark - 1;
  for (int count = 0; count < length; ++count) {
    int byte = next(reader, key_gap_ms);
    if (byte != end_mark[count]) {
      put_back(reader, byte);
      while (count > 0)
        put_back(reader, end_mark[--count]);
      return paste_mark::none;
    }
  }
  return paste_mark::end;
}

// A key typed, as the terminal sends it.
key read_typed_key(key_reader& reader, int byte) {
  if (byte == reader.editing.erase_line)
    return make_key(key_kind::erase_line, byte);
  if (byte == reader.editing.erase_word)
    return make_key(key_kind::erase_word, byte);
  if (byte == reader.editing.end_of_file)
    return make_key(key_kind::end_of_file_key, byte);
  if (byte == '\r' || byte == '\n')
    return make_key(key_kind::enter, byte);
  if (byte == 0x7F || byte == 0x08)
    return make_key(key_kind::backspace, byte);
  if (is_control_byte(static_cast<unsigned char>(byte)))
    return make_key(key_kind::ignored, byte);
  return read_character(reader, byte, key_gap_ms);
}

}  // namespace

key make_key(key_kind kind, int first_byte) {
  key result{};
  result.kind = kind;
  result.bytes[0] = static_cast<unsigned char>(first_byte);
  return result;
}

key_reader make_key_reader(byte_source& source, text_encoding encoding,
                           editing_characters editing) {
  key_reader reader{};
  reader.source = &source;
  reader.encoding = encoding;
  reader.editing = editing;
  return reader;
}

key read_key(key_reader& reader) {
  if (reader.resumed_in_paste) {
    reader.resumed_in_paste = false;
    return make_key(key_kind::resumed, 0);
  }
  for (;;) {
    int byte = next(reader, wait_forever);
    if (byte == resumed)
      return make_key(key_kind::resumed, 0);
    if (byte == window_changed)
      return make_key(key_kind::resized, 0);
    if (byte < 0)
      return make_key(key_kind::input_ended, 0);
    if (byte != escape)
      return read_typed_key(reader, byte);
    paste_mark mark = skip_escape_sequence(reader);
    if (mark == paste_mark::start) {
      reader.pasting = true;
      return make_key(key_kind::paste, byte);
    }
    if (mark == paste_mark::none)
      return make_key(key_kind::ignored, byte);
    // An end mark is no key either. Where a paste's text was read as keys
    // (after the last answer, say), it ends the paste.
    reader.pasting = false;
  }
}

int read_pasted_text(key_reader& reader, char* into, int room) {
  int count = 0;
  while (reader.pasting && count < room) {
    int byte = next(reader, paste_gap_ms);
    if (byte == window_changed)
      continue;
    if (byte == resumed) {
      // The stop discarded what the terminal had not passed on yet, and
      // with it the rest of the paste.
      reader.resumed_in_paste = true;
      reader.pasting = false;
    } else if (byte < 0) {
      reader.pasting = false;
    } else if (byte == escape &&
               read_pasted_escape(reader) == paste_mark::end) {
      reader.pasting = false;
    } else {
      into[count++] = static_cast<char>(byte);
    }
  }
  return count;
}

void drop_rest_of_paste(key_reader& reader) {
  char dropped[256];
  while (read_pasted_text(reader, dropped, sizeof dropped) > 0) {
  }
}
