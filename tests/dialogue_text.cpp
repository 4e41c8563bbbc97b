#include "tests/dialogue_text.h"

namespace {

constexpr char escape = '\x1B';
constexpr char bell = '\a';

bool in_range(char c, int low, int high) {
  unsigned char byte = static_cast<unsigned char>(c);
  return byte >= low && byte <= high;
}

// The length of the escape sequence at the start of bytes, or 0 where its
// end has not come yet: a control sequence (CSI), an operating system
// command ended by the bell or ESC \, or ESC with its intermediate bytes
// and final byte. ESC before anything else is taken alone.
std::size_t sequence_length(const std::string& bytes, std::size_t start) {
  std::size_t at = start + 1;
  if (at == bytes.size())
    return 0;
  if (bytes[at] == '[') {
    for (++at; at < bytes.size() && in_range(bytes[at], 0x20, 0x3F); ++at) {
    }
    if (at == bytes.size())
      return 0;
    return at - start + (in_range(bytes[at], 0x40, 0x7E) ? 1 : 0);
  }
  if (bytes[at] == ']') {
    for (++at; at < bytes.size(); ++at) {
      if (bytes[at] == bell)
        return at + 1 - start;
      if (bytes[at] == escape && at + 1 < bytes.size() && bytes[at + 1] == '\\')
        return at + 2 - start;
    }
    return 0;
  }
  for (; at < bytes.size() && in_range(bytes[at], 0x20, 0x2F); ++at) {
  }
  if (at == bytes.size())
    return 0;
  return at - start + (in_range(bytes[at], 0x30, 0x7E) ? 1 : 0);
}

}  // namespace

void dialogue_reader::add(const char* bytes, std::size_t size) {
  waiting_.append(bytes, size);
  std::size_t at = 0;
  while (at < waiting_.size()) {
    char c = waiting_[at];
    if (c == escape) {
      std::size_t length = sequence_length(waiting_, at);
      if (length == 0)
        break;
      at += length;
    } else if (c == bell) {
      ++at;
    } else if (c == '\r') {
      std::size_t end = waiting_.find_first_not_of('\r', at);
      if (end == std::string::npos)
        break;
      if (waiting_[end] == '\n') {
        text_ += '\n';
        at = end + 1;
      } else {
        text_.append(waiting_, at, end - at);
        at = end;
      }
    } else {
      // Up to the next control that may be taken out, as it stands.
      std::size_t end = waiting_.find_first_of("\x1B\a\r", at + 1);
      if (end == std::string::npos)
        end = waiting_.size();
      text_.append(waiting_, at, end - at);
      at = end;
    }
  }
  waiting_.erase(0, at);
}

void dialogue_reader::finish() {
  text_ += waiting_;
  waiting_.clear();
}

std::string dialogue_text(const std::string& received) {
  dialogue_reader reader;
  reader.add(received.data(), received.size());
  reader.finish();
  return reader.text();
}
