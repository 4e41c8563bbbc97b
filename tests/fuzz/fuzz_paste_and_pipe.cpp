// Feeds the same text to both ways in that read answers a line each, piped
// and pasted into a terminal with the line ends that terminals send, and
// checks that both give the same people.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "console/line_reader.h"
#include "tests/fuzz/utf8_check.h"

namespace {

class text_blocks : public block_source {
 public:
  text_blocks(const std::string& text, int block)
      : text_(text), block_(block) {}

  int read_block(char* into, int room) override {
    std::size_t count = text_.size() - next_;
    if (count > static_cast<std::size_t>(room))
      count = static_cast<std::size_t>(room);
    if (count > static_cast<std::size_t>(block_))
      count = static_cast<std::size_t>(block_);
    std::memcpy(into, text_.data() + next_, count);
    next_ += count;
    return static_cast<int>(count);
  }

 private:
  const std::string& text_;
  int block_;
  std::size_t next_ = 0;
};

// Keys as a terminal sends them, all at once.
class text_keys : public byte_source {
 public:
  explicit text_keys(const std::string& text) : text_(text) {}

  int next_byte(int) override {
    if (next_ == text_.size())
      return input_closed;
    return static_cast<unsigned char>(text_[next_++]);
  }

 private:
  const std::string& text_;
  std::size_t next_ = 0;
};

// The answers of an entry run, a person's three lines and the key that
// answers whether to add more, until that key is not y or the text ends.
// Text after a paste's last line end, left in the answer, is ended there as
// a typed Enter would end it.
std::vector<std::string> people(line_reader& reader) {
  std::vector<std::string> answers;
  for (;;) {
    for (int question = 0; question < 3; ++question) {
      char text[24];
      line_editor line = make_line_editor(text, 20);
      line_read read = read_line(reader, line);
      if (read == line_read::none && question == 0)
        return answers;
      if (read == line_read::unended)
        finish_line(line);
      answers.emplace_back(line.text, static_cast<std::size_t>(line.length));
    }
    // An empty line answers as Enter, whichever line end it had.
    key answer = read_line_key(reader);
    answers.push_back(answer.kind == key_kind::enter
                          ? std::string("Enter")
                          : std::to_string(answer.bytes[0]));
    if (answer.bytes[0] != 'y')
      return answers;
  }
}

std::string with_line_ends(const std::string& text, const char* line_end) {
  std::string sent;
  for (char c : text) {
    if (c == '\n')
      sent += line_end;
    else
      sent += c;
  }
  return sent;
}

// Where every line end of a text sent with CR alone comes doubled (each
// line followed by an empty one), it reads as the CR CR of a CR LF text:
// terminals send the two alike.
bool every_cr_doubled(const std::string& sent) {
  bool any = false;
  for (std::size_t i = 0; i < sent.size();) {
    std::size_t run = 0;
    while (i < sent.size() && sent[i] == '\r') {
      ++run;
      ++i;
    }
    if (run % 2 != 0)
      return false;
    any = any || run > 0;
    i += run == 0;
  }
  return any;
}

line_reader piped;
line_reader pasted;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  if (size == 0)
    return 0;
  int block = data[0] % 8 + 1;
  // The text has LF line ends; a CR or an Escape in it would read as a line
  // end or an end mark in a paste, and a pipe drops both as controls.
  std::string text;
  for (std::size_t i = 1; i < size; ++i) {
    if (data[i] != '\r' && data[i] != 0x1B)
      text += static_cast<char>(data[i]);
  }
  text_blocks piped_text(text, block);
  start_line_reader(piped, piped_text, text_encoding::utf8);
  std::vector<std::string> from_pipe = people(piped);

  for (const char* line_end : {"\n", "\r", "\r\n", "\r\r"}) {
    std::string sent = with_line_ends(text, line_end);
    if (std::strcmp(line_end, "\r") == 0 && every_cr_doubled(sent))
      continue;
    std::string keys = "\x1B[200~" + sent + "\x1B[201~";
    text_keys terminal(keys);
    key_reader reader = make_key_reader(terminal);
    FUZZ_CHECK(read_key(reader).kind == key_kind::paste);
    paste_source paste(reader);
    hold_paste(pasted, paste, text_encoding::utf8);
    FUZZ_CHECK(people(pasted) == from_pipe);
  }
  return 0;
}
