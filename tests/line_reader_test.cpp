// Piped input read in blocks, a line an answer.
#include "console/line_reader.h"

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
    static line_reader reader;
    start_line_reader(reader, source, text_encoding::utf8);
    for (;;) {
      char text[32];
      line_editor line = make_line_editor(text, 20);
      if (read_line(reader, line) == line_read::none)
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

TEST(PipedInput, KeyIsTheFirstCharacterOfItsLine) {
  block_string source("yes\n\nno\n\x01x\n\xC5\xBC\xC5\xBC\nY", 2);
  static line_reader reader;
  start_line_reader(reader, source, text_encoding::utf8);
  const struct {
    key_kind kind;
    std::string bytes;
  } keys[] = {
      {key_kind::character, "y"},
      {key_kind::enter, "\n"},
      {key_kind::character, "n"},
      {key_kind::ignored, "\x01"},
      {key_kind::character, "\xC5\xBC"},
      {key_kind::character, "Y"},
      {key_kind::input_ended, std::string(1, '\0')},
      {key_kind::input_ended, std::string(1, '\0')},
  };
  for (const auto& k : keys) {
    key answer = read_line_key(reader);
    EXPECT_EQ(answer.kind, k.kind) << k.bytes;
    EXPECT_EQ(answer.bytes[0], static_cast<unsigned char>(k.bytes[0]));
    if (k.kind == key_kind::character) {
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(answer.bytes),
                            static_cast<std::size_t>(answer.length)),
                k.bytes);
    }
  }
}

// Keys as a terminal sends them, all at once.
class key_string : public byte_source {
 public:
  explicit key_string(std::string bytes) : bytes_(std::move(bytes)) {}

  int next_byte(int) override {
    if (next_ == bytes_.size())
      return input_closed;
    return static_cast<unsigned char>(bytes_[next_++]);
  }

 private:
  std::string bytes_;
  std::size_t next_ = 0;
};

// The names that text pasted into a terminal gives, as cgets_name reads
// them there, with the terminal's editing characters set; text after the
// last line end, left in the answer, is the last of them.
std::vector<std::string> pasted_lines(const std::string& pasted) {
  key_string source("\x1B[200~" + pasted + "\x1B[201~");
  key_reader keys =
      make_key_reader(source, text_encoding::utf8, {0x15, 0x17, 0x04});
  EXPECT_EQ(read_key(keys).kind, key_kind::paste);
  paste_source paste(keys);
  static line_reader reader;
  hold_paste(reader, paste, text_encoding::utf8);
  std::vector<std::string> lines;
  for (;;) {
    char text[32];
    line_editor line = make_line_editor(text, 20, text_encoding::utf8, true);
    line_read read = read_line(reader, line);
    if (read == line_read::none)
      break;
    lines.push_back(text);
    if (read == line_read::unended)
      break;
  }
  EXPECT_EQ(read_key(keys).kind, key_kind::input_ended);
  return lines;
}

std::string with_line_ends(std::string text, const std::string& line_end) {
  for (std::string::size_type at = 0;
       (at = text.find('\n', at)) != std::string::npos; at += line_end.size())
    text.replace(at, 1, line_end);
  return text;
}

// Pasted text gives the answers that the same text gives through a pipe,
// with each line end as terminals send it: LF, CR or CR LF, or CR CR where
// a terminal sent each LF of a CR LF text as CR. An empty line is an empty
// name there too.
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
    for (const char* line_end : {"\n", "\r", "\r\n", "\r\r"}) {
      SCOPED_TRACE(testing::PrintToString(with_line_ends(text, line_end)));
      EXPECT_EQ(pasted_lines(with_line_ends(text, line_end)), piped);
    }
  }
}

// People, one line each for their name, age, height and the question,
// whose text with each line end sent as CR CR is size bytes long: the first
// name takes what whole people leave over.
std::string people_pasted_in_pairs(int size) {
  const std::string person = "Jan\n42\n1.8\ny\n";
  const int paired = static_cast<int>(person.size()) + 4;
  std::string text = std::string(size % paired, 'a') + person;
  for (int i = 1; i < size / paired; ++i)
    text += person;
  return text;
}

// A paste of the size that is held whole before its first line, and any
// longer one, gives the lines that the same text gives piped, also where a
// pair of CRs comes half within what is held and half after it.
TEST(PastedInput, LongPasteInPairsGivesTheLinesOfTheSameTextPiped) {
  for (int size = paste_hold - 20; size <= paste_hold + 20; ++size) {
    std::string text = people_pasted_in_pairs(size);
    std::string pasted = with_line_ends(text, "\r\r");
    ASSERT_EQ(pasted.size(), static_cast<std::size_t>(size));
    EXPECT_EQ(pasted_lines(pasted), piped_lines(text)) << size;
  }
  std::string text = people_pasted_in_pairs(3 * paste_hold);
  EXPECT_EQ(pasted_lines(with_line_ends(text, "\r\r")), piped_lines(text));
}

// Only a paste whose every line end is a pair of CRs is read in pairs: a
// single CR or an LF anywhere, and its CRs are line ends each, so that blank
// lines between people stay. Text after the last line end is left in the
// answer.
TEST(PastedInput, LineEndsInPairsOnlyWhereEveryOneIsAPair) {
  using lines = std::vector<std::string>;
  const struct {
    std::string pasted;
    lines read;
  } cases[] = {
      {"Jan\r\r42\r\r\r\rEwa\r\r", {"Jan", "42", "", "Ewa"}},
      {"Jan\r\r42\r\r\rEwa\r", {"Jan", "", "42", "", "", "Ewa"}},
      {"Jan\r\r42\n", {"Jan", "", "42"}},
      {"Jan\r\r42", {"Jan", "42"}},
      {"Jan\r\n\r\n42", {"Jan", "", "42"}},
      {"Jan", {"Jan"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pasted_lines(c.pasted), c.read)
        << testing::PrintToString(c.pasted);
  }
}

}  // namespace
