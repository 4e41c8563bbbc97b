#include "console/line_reader.h"

#include <cstdint>
#include <cstring>

#include "console/characters.h"
#include "console/plain_ascii.h"
#include "console/utf8.h"

namespace {

// Reads more of the input after what is left unread, which moves to the
// start. False once the input has ended.
bool read_more(line_reader& reader) {
  if (reader.ended)
    return false;
  int left = reader.end - reader.next;
  std::memmove(reader.bytes, reader.bytes + reader.next,
               static_cast<std::size_t>(left));
  reader.next = 0;
  reader.end = left;
  int count = reader.source->read_block(
      reader.bytes + left, static_cast<int>(sizeof reader.bytes) - left);
  if (count <= 0) {
    reader.ended = true;
    return false;
  }
  reader.end += count;
  return true;
}

// Where the first line end lies among length bytes, or nullptr. A CR
// among a paste's ends is one, with an LF after it or not.
const char* find_line_end(const char* bytes, int length, line_ends ends) {
  std::size_t size = static_cast<std::size_t>(length);
  const char* lf = static_cast<const char*>(std::memchr(bytes, '\n', size));
  if (ends == line_ends::piped)
    return lf;
  const char* cr = static_cast<const char*>(std::memchr(
      bytes, '\r', lf ? static_cast<std::size_t>(lf - bytes) : size));
  return cr ? cr : lf;
}

// The length of the line end at the reader's next byte, which
// find_line_end found: a CR LF of a paste is one, which may need the byte
// after the CR read first, and so may a pair of CRs of a paste longer than
// the hold.
int line_end_length(line_reader& reader) {
  char first = reader.bytes[reader.next];
  if (first == '\n' || reader.ends == line_ends::piped)
    return 1;
  if (reader.end - reader.next < 2)
    read_more(reader);
  char pair = reader.ends == line_ends::pasted_in_pairs ? '\r' : '\n';
  return reader.end - reader.next >= 2 && reader.bytes[reader.next + 1] == pair
             ? 2
             : 1;
}

const char* next_line_end(const line_reader& reader) {
  return find_line_end(reader.bytes + reader.next, reader.end - reader.next,
                       reader.ends);
}

// How many bytes of the first length at the reader's next are printable
// ASCII before any other: a word at a time while the reader's storage holds
// a whole one, which may go past the bytes read.
int plain_ascii_length(const line_reader& reader, int length) {
  const char* at = reader.bytes + reader.next;
  const char* storage_end = reader.bytes + sizeof reader.bytes;
  int plain = 0;
  while (plain < length && at + plain + 8 <= storage_end) {
    std::uint64_t word;
    std::memcpy(&word, at + plain, sizeof word);
    int in_word = plain_ascii_in_word(word);
    plain += in_word;
    if (in_word < 8)
      return plain < length ? plain : length;
  }
  while (plain < length &&
         static_cast<unsigned char>(at[plain]) - 0x20u < 0x7Fu - 0x20u)
    ++plain;
  return plain < length ? plain : length;
}

// Whether a byte is, or starts, a line end.
bool is_line_end(char byte, line_ends ends) {
  return byte == '\n' || (byte == '\r' && ends != line_ends::piped);
}

// The shortcut for most answers: a UTF-8 line of printable ASCII that fits
// and that the block holds to its line end goes in at once, a character a
// byte, with no search for its end. False, having read nothing, for any
// other line.
bool add_plain_line(line_reader& reader, line_editor& line) {
  if (reader.encoding != text_encoding::utf8)
    return false;
  const char* at = reader.bytes + reader.next;
  int available = reader.end - reader.next;
  int room = line.capacity - line.length;
  int limit = available < room + 1 ? available : room + 1;
  int plain = plain_ascii_length(reader, limit);
  if (plain == limit || !is_line_end(at[plain], reader.ends))
    return false;
  add_ascii(line, at, plain);
  reader.next += plain;
  int length = line_end_length(reader);
  reader.next += length;
  finish_line(line);
  return true;
}

// Passes over the rest of the line, its line end included; false where the
// input ended before a line end.
bool drop_rest_of_line(line_reader& reader) {
  for (;;) {
    const char* line_end = next_line_end(reader);
    if (line_end != nullptr) {
      reader.next = static_cast<int>(line_end - reader.bytes);
      int length = line_end_length(reader);
      reader.next += length;
      return true;
    }
    reader.next = reader.end;
    if (!read_more(reader))
      return false;
  }
}

// Whether a held paste ends every line with CR CR: it holds no LF, and each
// of its runs of CRs is of pairs. Of a paste that goes on past what is
// held, the last run may have the rest of its pair still to come.
bool ends_in_pairs(const char* bytes, int length, bool whole) {
  if (std::memchr(bytes, '\n', static_cast<std::size_t>(length)) != nullptr)
    return false;
  bool any = false;
  for (int i = 0; i < length;) {
    if (bytes[i] != '\r') {
      ++i;
      continue;
    }
    int run = 0;
    while (i < length && bytes[i] == '\r') {
      ++run;
      ++i;
    }
    if (run % 2 != 0 && (whole || i < length))
      return false;
    any = true;
  }
  return any;
}

// The input ended inside a line: a pipe's last line is an answer all the
// same; a paste's is left in the answer, to be edited on.
line_read unended_line(const line_reader& reader, line_editor& line) {
  if (reader.ends != line_ends::piped)
    return line_read::unended;
  finish_line(line);
  return line_read::whole;
}

}  // namespace

void start_line_reader(line_reader& reader, block_source& source,
                       text_encoding encoding) {
  reader.source = &source;
  reader.encoding = encoding;
  reader.ends = line_ends::piped;
  reader.next = 0;
  reader.end = 0;
  reader.ended = false;
}

void hold_paste(line_reader& reader, block_source& paste,
                text_encoding encoding) {
  start_line_reader(reader, paste, encoding);
  while (reader.end < static_cast<int>(sizeof reader.bytes) &&
         read_more(reader)) {
  }
  reader.ends = ends_in_pairs(reader.bytes, reader.end, reader.ended)
                    ? line_ends::pasted_in_pairs
                    : line_ends::pasted;
}

line_read read_line(line_reader& reader, line_editor& line) {
  if (reader.next == reader.end && !read_more(reader))
    return line_read::none;
  if (add_plain_line(reader, line))
    return line_read::whole;
  for (;;) {
    int available = reader.end - reader.next;
    const char* at = reader.bytes + reader.next;
    // A character that goes on past the block is read whole.
    if (available < longest_character && !reader.ended &&
        find_line_end(at, available, reader.ends) == nullptr) {
      read_more(reader);
      continue;
    }
    if (available == 0)
      return unended_line(reader, line);
    if (is_line_end(*at, reader.ends)) {
      int length = line_end_length(reader);
      reader.next += length;
      break;
    }
    text_character character = next_character(at, available, reader.encoding);
    if (character.printable && !add_character(line, at, character.length)) {
      if (!drop_rest_of_line(reader))
        return unended_line(reader, line);
      break;
    }
    reader.next += character.length;
  }
  finish_line(line);
  return line_read::whole;
}

bool line_ready(const line_reader& reader) {
  return reader.ended || next_line_end(reader) != nullptr;
}

key read_line_key(line_reader& reader) {
  key answer = make_key(key_kind::input_ended, 0);
  if (reader.next == reader.end && !read_more(reader))
    return answer;
  // A character that goes on past the block is read whole.
  while (static_cast<unsigned char>(reader.bytes[reader.next]) >= 0x80 &&
         reader.end - reader.next < longest_character &&
         next_line_end(reader) == nullptr && read_more(reader)) {
  }
  const char* at = reader.bytes + reader.next;
  int available = reader.end - reader.next;
  if (is_line_end(*at, reader.ends)) {
    answer = make_key(key_kind::enter, *at);
  } else {
    text_character character = next_character(at, available, reader.encoding);
    answer = make_key(
        character.printable ? key_kind::character : key_kind::ignored, *at);
    int length = character.length;
    answer.length = length < longest_character ? length : longest_character;
    std::memcpy(answer.bytes, at, static_cast<std::size_t>(answer.length));
  }
  answer.pasted = true;
  drop_rest_of_line(reader);
  return answer;
}
