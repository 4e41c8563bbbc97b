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

}  // namespace
