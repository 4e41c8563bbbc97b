// Piped input read in blocks, a line an answer.
#include "console/piped_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Input handed over in blocks of at most a given size, as a pipe may.
class block_string : public block_source {
 public:
  block_string(std::string bytes, int block)
      : bytes_(std::move(bytes)), block_(block) {}

  int read_block(char* into, int room) override {
    int count =
        std::min({room, block_, static_cast<int>(bytes_.size() - next_)});
    std::memcpy(into, bytes_.data() + next_, static_cast<std::size_t>(count));
    next_ += static_cast<std::size_t>(count);
    return count;
  }

 private:
  std::string bytes_;
  int block_;
  std::size_t next_ = 0;
};

// The lines of input, read from blocks of every size from one byte up:
// the same whatever the size.
std::vector<std::string> piped_lines(const std::string& input) {
  std::vector<std::string> first;
  for (int block = 1; block <= 9; ++block) {
    std::vector<std::string> lines;
    block_string source(input, block);
    static piped_reader reader;
    start_piped_reader(reader, source, text_encoding::utf8);
    for (;;) {
      char text[32];
      line_editor line = make_line_editor(text, 20);
      if (!read_piped_line(reader, line))
        break;
      lines.push_back(text);
    }
    if (block == 1)
      first = lines;
    EXPECT_EQ(lines, first) << "in blocks of " << block;
  }
  return first;
}

TEST(PipedInput, OneAnswerPerLine) {
  using lines = std::vector<std::string>;
  EXPECT_EQ(piped_lines("Jan\n42\n1.8\n"), (lines{"Jan", "42", "1.8"}));
  EXPECT_EQ(piped_lines("Jan\r\n42\r\n"), (lines{"Jan", "42"}));
  EXPECT_EQ(piped_lines("\n\nlast"), (lines{"", "", "last"}));
  EXPECT_EQ(piped_lines(""), lines{});
  EXPECT_EQ(piped_lines("abcdefghijklmnopqrstuvwxyz\nnext\n"),
            (lines{"abcdefghijklmnopqrst", "next"}));
  EXPECT_EQ(piped_lines("J\ta\x1Bn\n"), (lines{"Jan"}));
  EXPECT_EQ(piped_lines("J\xC5\n\xE2\x82"
                        "a\n"),
            (lines{"J\xC5",
                   "\xE2"
                   "a"}));
  EXPECT_EQ(piped_lines("\xE0\x80\x80\n\xC0\x80\nJ\x9B"
                        "an\nJ\xF3zef\n"),
            (lines{"\xE0", "\xC0", "Jan", "J\xF3zef"}));
  // A character that would not fit whole is not split.
  EXPECT_EQ(piped_lines("abcdefghijklmnopqrs\xC5\xBCxyz\n\xC5\xBC\n"),
            (lines{"abcdefghijklmnopqrs", "\xC5\xBC"}));
  // Controls take no room, and the rest of a line too long for any block
  // is passed over.
  EXPECT_EQ(piped_lines(std::string(70000, '\t') + "Jan\n" +
                        std::string(70000, 'x') + "\nEwa\n"),
            (lines{"Jan", "xxxxxxxxxxxxxxxxxxxx", "Ewa"}));
  // Nor is a joiner left at the end, with nothing to join.
  EXPECT_EQ(piped_lines("abcd\U0001F468\u200D\U0001F469\u200D\U0001F467\n"),
            lines{"abcd\U0001F468\u200D\U0001F469"});
}

TEST(PipedInput, KeyIsTheFirstByteOfItsLine) {
  block_string source("yes\n\nno\nY", 2);
  static piped_reader reader;
  start_piped_reader(reader, source, text_encoding::utf8);
  EXPECT_EQ(read_piped_key(reader), 'y');
  EXPECT_EQ(read_piped_key(reader), '\n');
  EXPECT_EQ(read_piped_key(reader), 'n');
  EXPECT_EQ(read_piped_key(reader), 'Y');
  EXPECT_EQ(read_piped_key(reader), end_of_input);
  EXPECT_EQ(read_piped_key(reader), end_of_input);
}

// Keys as a terminal sends them, all at once.
class key_string : public byte_source {
 public:
  explicit key_string(std::string bytes) : bytes_(std::move(bytes)) {}

  int next_byte(int) override {
    if (next_ == bytes_.size())
      return end_of_input;
    return static_cast<unsigned char>(bytes_[next_++]);
  }

 private:
  std::string bytes_;
  std::size_t next_ = 0;
};

// The names that text pasted into a terminal gives, each read as cgets_name
// reads it at a terminal, with the terminal's editing characters set.
std::vector<std::string> pasted_lines(const std::string& pasted) {
  key_string source("\x1B[200~" + pasted + "\x1B[201~");
  key_reader reader =
      make_key_reader(source, text_encoding::utf8, {0x15, 0x17, 0x04});
  std::vector<std::string> lines;
  for (;;) {
    char text[32];
    line_editor line = make_line_editor(text, 20, text_encoding::utf8, true);
    key typed;
    while (!edit_line(line, typed = read_key(reader)).done) {
    }
    if (typed.kind == key_kind::end)
      return lines;
    lines.push_back(text);
  }
}

std::string with_line_ends(std::string text, const std::string& line_end) {
  for (std::string::size_type at = 0;
       (at = text.find('\n', at)) != std::string::npos; at += line_end.size())
    text.replace(at, 1, line_end);
  return text;
}

// Pasted text gives the answers that the same text gives through a pipe,
// with each line end as terminals send it: LF, CR or CR LF. An empty line is
// an empty name there too.
TEST(PastedInput, GivesTheLinesOfTheSameTextPiped) {
  const std::string texts[] = {
      "Jan\n42\n1.8\nyes\nEwa\n30\n1.65\nno\n",
      "Jan\n42\n1.8\ny\n\n30\n1.65\n\n\n",
      "\tJan\x01 Ko\x08s\x7F\n\x1B[31mEwa\x1B[0m\n\x1B[201x\n",
      "Jan\x15"
      "Ewa\x17 Kos\x04\n",
      "abcdefghijklmnopqrstuvwxyz\nnext\n",
      "abcdefghijklmnopqrs\xC5\xBCxyz\n\xC5\xBC\n",
      "Zo\xC5\xBC\xC4\x87\nJ\xF3zef\nJ\x9B"
      "a\xC2\x85n\n\xE0\x80\x80\n",
      "abcd\U0001F468\u200D\U0001F469\u200D\U0001F467\n",
  };
  for (const std::string& text : texts) {
    std::vector<std::string> piped = piped_lines(text);
    for (const char* line_end : {"\n", "\r", "\r\n"}) {
      SCOPED_TRACE(testing::PrintToString(with_line_ends(text, line_end)));
      EXPECT_EQ(pasted_lines(with_line_ends(text, line_end)), piped);
    }
  }
}

}  // namespace
