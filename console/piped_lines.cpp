#include "console/piped_lines.h"

#include <cstring>

#include "console/characters.h"
#include "console/utf8.h"

namespace {

// Reads more of the input after what is left unread, which moves to the
// start. False once the input has ended.
bool read_more(piped_reader& reader) {
  if (reader.ended)
    return false;
  int left = reader.end - reader.next;
  std::memmove(reader.bytes, reader.bytes + reader.next,
               static_cast<std::size_t>(left));
  reader.next = 0;
  reader.end = left;
  // Room is never 0 here, which would pass for the end of input: callers come with fewer than
  // longest_character bytes left.
  int count = reader.source->read_block(
      reader.bytes + left, static_cast<int>(sizeof reader.bytes) - left);
  if (count <= 0) {
    reader.ended = true;
    return false;
  }
  reader.end += count;
  return true;
}

// With "y\n" at hand, the line is finished without waiting for further input.
bool holds_line_end(const char* bytes, int length) {
  return std::memchr(bytes, '\n', static_cast<std::size_t>(length)) != nullptr;
}

// How many bytes of the first length are printable ASCII (0x20-0x7E) before
// any other.
int plain_ascii_length(const char* bytes, int length) {
  int plain = 0;
  while (plain < length &&
         static_cast<unsigned char>(bytes[plain]) - 0x20u < 0x7Fu - 0x20u)
    ++plain;
  return plain;
}

// A UTF-8 line that the block holds to its line end, read there: the
// printable ASCII it starts with, a character a byte, goes in at once (most
// answers are nothing else), the rest a character at a time, the line end
// breaking any sequence it cuts as the next byte would. What does not fit is
// dropped. False, having read nothing, where the block does not hold the
// line end.
bool read_whole_line(piped_reader& reader, line_editor& line) {
  const char* at = reader.bytes + reader.next;
  const void* found =
      std::memchr(at, '\n', static_cast<std::size_t>(reader.end - reader.next));
  if (found == nullptr)
    return false;
  const char* line_end = static_cast<const char*>(found);
  int length = static_cast<int>(line_end - at);
  int fits = length < line.capacity ? length : line.capacity;
  at += add_ascii(line, at, plain_ascii_length(at, fits));
  while (at < line_end) {
    utf8_character character =
        next_utf8_character(reinterpret_cast<const unsigned char*>(at),
                            static_cast<int>(line_end - at));
    if (character.kind == utf8_kind::printable &&
        !add_character(line, at, character.length))
      break;
    at += character.length;
  }
  finish_line(line);
  reader.next = static_cast<int>(line_end - reader.bytes) + 1;
  return true;
}

// Passes over the rest of the line, its line end included.
void skip_line(piped_reader& reader) {
  for (;;) {
    const char* at = reader.bytes + reader.next;
    const void* line_end = std::memchr(
        at, '\n', static_cast<std::size_t>(reader.end - reader.next));
    if (line_end != nullptr) {
      reader.next =
          static_cast<int>(static_cast<const char*>(line_end) - reader.bytes) +
          1;
      return;
    }
    reader.next = reader.end;
    if (!read_more(reader))
      return;
  }
}

}  // namespace

void start_piped_reader(piped_reader& reader, block_source& source,
                        text_encoding encoding) {
  reader.source = &source;
  reader.encoding = encoding;
  reader.next = 0;
  reader.end = 0;
  reader.ended = false;
}

bool read_piped_line(piped_reader& reader, line_editor& line) {
  if (reader.next == reader.end && !read_more(reader))
    return false;
  if (reader.encoding == text_encoding::utf8 && read_whole_line(reader, line))
    return true;
  for (;;) {
    int available = reader.end - reader.next;
    const char* at = reader.bytes + reader.next;
    // A character that goes on past the block is read whole.
    if (available < longest_character && !reader.ended &&
        !holds_line_end(at, available)) {
      read_more(reader);
      continue;
    }
    if (available == 0 || *at == '\n') {
      reader.next += available > 0;
      break;
    }
    text_character character = next_character(at, available, reader.encoding);
    if (character.printable && !add_character(line, at, character.length)) {
      skip_line(reader);
      break;
    }
    reader.next += character.length;
  }
  finish_line(line);
  return true;
}

bool piped_line_ready(const piped_reader& reader) {
  return reader.ended ||
         holds_line_end(reader.bytes + reader.next, reader.end - reader.next);
}

int read_piped_key(piped_reader& reader) {
  if (reader.next == reader.end && !read_more(reader))
    return end_of_input;
  // Unsigned, so that byte 0xE9 gives 233 and not a negative number; an empty line gives its line
  // end, 10.
  int first = static_cast<unsigned char>(reader.bytes[reader.next]);
  skip_line(reader);
  return first;
}
