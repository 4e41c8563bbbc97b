#include "console/piped_lines.h"

#include <cstring>

#include "console/characters.h"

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
  int count = reader.source->read_block(
      reader.bytes + left, static_cast<int>(sizeof reader.bytes) - left);
  if (count <= 0) {
    reader.ended = true;
    return false;
  }
  reader.end += count;
  return true;
}

bool holds_line_end(const char* bytes, int length) {
  return std::memchr(bytes, '\n', static_cast<std::size_t>(length)) != nullptr;
}

bool plain_ascii(const char* bytes, int length) {
  for (int i = 0; i < length; ++i) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c < 0x20 || c > 0x7E)
      return false;
  }
  return true;
}

// Most answers are short lines of ASCII: where what fits of the line is
// printable ASCII, a character a byte, it goes in at once, and the rest of
// the line is dropped. False, having read nothing, where the line is not
// read whole yet or what fits holds another byte.
bool read_plain_line(piped_reader& reader, line_editor& line) {
  const char* at = reader.bytes + reader.next;
  const void* found =
      std::memchr(at, '\n', static_cast<std::size_t>(reader.end - reader.next));
  if (found == nullptr)
    return false;
  const char* line_end = static_cast<const char*>(found);
  int length = static_cast<int>(line_end - at);
  int fits = length < line.capacity ? length : line.capacity;
  if (!plain_ascii(at, fits))
    return false;
  add_ascii(line, at, fits);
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
  if (reader.encoding == text_encoding::utf8 && read_plain_line(reader, line))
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
  int first = static_cast<unsigned char>(reader.bytes[reader.next]);
  skip_line(reader);
  return first;
}
