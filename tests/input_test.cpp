#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/line_editor.h"
#include "console/line_reader.h"

namespace {

// Bytes as a terminal or a pipe would deliver them. A pause (0xFF in a
// string) stands for a moment in which nothing arrives.
constexpr int pause = -100;

class scripted_source : public byte_source {
 public:
  explicit scripted_source(const std::string& bytes) {
    for (char c : bytes)
      script_.push_back(c == '\xFF' ? pause : static_cast<unsigned char>(c));
  }
  explicit scripted_source(std::vector<int> script)
      : script_(std::move(script)) {}

  int next_byte(int wait_ms) override {
    while (next_ < script_.size()) {
      int byte = script_[next_++];
      if (byte != pause)
        return byte;
      if (wait_ms >= 0)
        return no_byte;
    }
    return input_closed;
  }

 private:
  std::vector<int> script_;
  std::size_t next_ = 0;
};

struct edited {
  std::string text;
  std::string echo;
  int refused;
  bool ends_input;
};

// Showing the answer again shows as <erased columns>, followed by what a
// terminal that cannot draw it again gets written.
void add_echo(edited& result, const line_shown& shown) {
  if (shown.again)
    result.echo += "<" + std::to_string(shown.erased_columns) + ">";
  result.echo.append(shown.text + shown.unchanged,
                     static_cast<std::size_t>(shown.length - shown.unchanged));
}

// Drives the line editor as cgets does at a terminal: typed keys edit the
// line, a paste adds its lines as piped input does.
edited edit(byte_source& source, int capacity = 20,
            editing_characters editing = {}, bool needs_text = false) {
  key_reader reader = make_key_reader(source, text_encoding::utf8, editing);
  paste_source paste(reader);
  static line_reader pasted;
  char text[256];
  line_editor line =
      make_line_editor(text, capacity, text_encoding::utf8, needs_text);
  edited result{};
  for (;;) {
    key typed = read_key(reader);
    if (typed.kind == key_kind::paste) {
      hold_paste(pasted, paste, text_encoding::utf8);
      int characters_before = line.characters;
      line_read read = read_line(pasted, line);
      add_echo(result, shown_line(line, characters_before));
      if (read == line_read::whole)
        break;
      continue;
    }
    edit_step step = edit_line(line, typed);
    result.ends_input = step.ends_input;
    if (step.done)
      break;
    result.refused += step.refused;
    add_echo(result, step.shown);
  }
  result.text.assign(text, static_cast<std::size_t>(line.length));
  EXPECT_EQ(std::string(text).size(), result.text.size());
  return result;
}

edited edit(const std::string& bytes) {
  scripted_source source(bytes);
  return edit(source);
}

struct editing_case {
  const char* name;
  std::string typed;  // 0xFF is a pause
  std::string text;
  std::string echo;
  int refused;
};

TEST(LineEditor, TypedKeys) {
  const std::string twenty = "abcdefghijklmnopqrst";
  const editing_case cases[] = {
      {"plain", "Jan\r", "Jan", "Jan", 0},
      {"linefeed ends too", "Jan\n", "Jan", "Jan", 0},
      {"empty", "\r", "", "", 0},
      {"backspace", "Jam\x7Fn\r", "Jan", "Jam<1>n", 0},
      {"ctrl-h", "Jam\x08n\r", "Jan", "Jam<1>n", 0},
      {"backspace on empty line", "\x7F\x7Fx\r", "x", "x", 0},
      {"backspace over a two-byte character", "Zo\xC5\xBC\x7F\r", "Zo",
       "Zo\xC5\xBC<1>", 0},
      {"backspace over a four-byte character", "a\xF0\x9F\x98\x80\x7F\r", "a",
       "a\xF0\x9F\x98\x80<2>", 0},
      {"arrow left", "Ja\x1B[Dn\r", "Jan", "Jan", 0},
      {"arrows in keypad mode", "J\x1BOAa\x1BOBn\r", "Jan", "Jan", 0},
      {"home and function keys", "\x1B[HJ\x1B[15~a\x1B[1;5Cn\r", "Jan", "Jan",
       0},
      {"linux console function key", "Ja\x1B[[An\r", "Jan", "Jan", 0},
      {"lone escape swallows nothing",
       "Ja\x1B\xFF"
       "n\r",
       "Jan", "Jan", 0},
      {"escape then a key at once", "Ja\x1Bn\r", "Jan", "Jan", 0},
      {"escape sequence cut short",
       "Ja\x1B[\xFF"
       "n\r",
       "Jan", "Jan", 0},
      {"control keys ignored",
       "J\x01\x02\x04\x09\x1A\x1F"
       "an\r",
       "Jan", "Jan", 0},
      {"twenty fit", twenty + "\r", twenty, twenty, 0},
      {"twenty-first refused", twenty + "uv\r", twenty, twenty, 2},
      {"room after a refusal is used", twenty + "u\x7Fz\r",
       "abcdefghijklmnopqrsz", twenty + "<1>z", 1},
      {"multi-byte character that would not fit whole",
       "abcdefghijklmnopqrs\xC5\xBC"
       "x\r",
       "abcdefghijklmnopqrsx", "abcdefghijklmnopqrsx", 1},
      {"high byte on its own", "\xB3y\r", "\xB3y", "\xB3y", 0},
      // A byte that starts no well-formed sequence is a character of its
      // own, a C1 control from 0x80 to 0x9F; the byte that breaks a
      // sequence starts the next character.
      {"ISO-8859-2 text", "J\xF3zef\r", "J\xF3zef", "J\xF3zef", 0},
      {"sequence cut short by a key", "\xC5y\r", "\xC5y", "\xC5y", 0},
      {"sequence cut short by Enter", "a\xE2\x82\r", "a\xE2", "a\xE2", 0},
      {"sequence cut short by a pause", "\xC5\xFF\xBCy\r", "\xC5\xBCy",
       "\xC5\xBCy", 0},
      {"sequence cut short by another", "\xE2\x82\xC5\xBC\r", "\xE2\xC5\xBC",
       "\xE2\xC5\xBC", 0},
      {"three bytes read again after a lead", "\xF0\xA0\xA0z\r",
       "\xF0\xA0\xA0z", "\xF0\xA0\xA0z", 0},
      {"overlong forms", "\xC0\x80\xE0\x80\x80\r", "\xC0\xE0", "\xC0\xE0", 0},
      {"a surrogate", "\xED\xA0\x80\r", "\xED\xA0", "\xED\xA0", 0},
      {"past U+10FFFF", "\xF4\x90\x80\x80\r", "\xF4", "\xF4", 0},
      {"C1 controls, lone and encoded",
       "J\x9B"
       "a\xC2\x85n\r",
       "Jan", "Jan", 0},
      // A joiner left at the end joins nothing, and is not kept.
      {"joiner whose emoji would not fit",
       "abcd\U0001F468\u200D\U0001F469\u200D\U0001F467\r",
       "abcd\U0001F468\u200D\U0001F469",
       "abcd\U0001F468<0><0>\u200D\U0001F469<0>", 1},
      {"joiner typed last", "a\u200D\r", "a", "a<0>", 0},
  };
  for (const editing_case& c : cases) {
    edited result = edit(c.typed);
    EXPECT_EQ(result.text, c.text) << c.name;
    EXPECT_EQ(result.echo, c.echo) << c.name;
    EXPECT_EQ(result.refused, c.refused) << c.name;
  }
}

TEST(LineEditor, BackspaceRemovesCharactersNotBytes) {
  edited result = edit("\xC5\xBC\xC3\xB3\x7F\x7F\r");
  EXPECT_EQ(result.text, "");
  EXPECT_EQ(result.echo, "\xC5\xBC\xC3\xB3<1><1>");
}

// Backspace takes away what a person sees as one character, with all its
// code points, and says how wide Unicode makes it.
TEST(LineEditor, BackspaceRemovesGraphemeClusters) {
  struct cluster_case {
    const char* name;
    std::string typed;  // then one Backspace
    std::string left;
    int columns;
  } cases[] = {
      {"wide", "\u65E5\u672C\u8A9E", "\u65E5\u672C", 2},
      {"combining accent", "xe\u0301", "x", 1},
      {"skin tone", "\U0001F44D\U0001F3FD", "", 2},
      {"variation selector", "\u263A\uFE0F", "", 1},
      {"flag", "a\U0001F1F5\U0001F1F1", "a", 2},
      {"third regional indicator", "\U0001F1F5\U0001F1F1\U0001F1F5",
       "\U0001F1F5\U0001F1F1", 1},
      {"family joined by ZWJ", "\U0001F468\u200D\U0001F469\u200D\U0001F467", "",
       6},
      {"Hangul jamo", "\u1100\u1161\u11A8", "", 2},
  };
  for (const cluster_case& c : cases) {
    scripted_source source(c.typed + "\x7F");
    key_reader reader = make_key_reader(source);
    char text[32];
    line_editor line = make_line_editor(text, 20);
    edit_step step{};
    for (key typed = read_key(reader); typed.kind != key_kind::input_ended;
         typed = read_key(reader))
      step = edit_line(line, typed);
    EXPECT_EQ(std::string(text), c.left) << c.name;
    EXPECT_TRUE(step.shown.again) << c.name;
    EXPECT_EQ(step.shown.erased_columns, c.columns) << c.name;
  }
}

// A terminal draws a cluster whole only when it gets it whole.
TEST(LineEditor, CharacterJoiningTheOneBeforeShowsTheAnswerAgain) {
  EXPECT_EQ(edit("ae\u0301\U0001F44D\U0001F3FDb\r").echo,
            "ae<0>\u0301\U0001F44D<0>\U0001F3FDb");
}

// Where nothing of the answer is on the screen, the first character is
// where the answer starts.
TEST(LineEditor, NothingShownBeforeTheFirstCharacter) {
  scripted_source source(
      "Ja\x7F\x7F"
      "E\r");
  key_reader reader = make_key_reader(source);
  char text[32];
  line_editor line = make_line_editor(text, 20);
  std::string unchanged;
  for (edit_step step = edit_line(line, read_key(reader)); !step.done;
       step = edit_line(line, read_key(reader)))
    unchanged += std::to_string(step.shown.unchanged);
  EXPECT_EQ(unchanged, "01100");
}

// The terminal draws the screen again after a stop and continue; the line
// stays as it was.
TEST(LineEditor, ResumingLeavesTheLineAsItWas) {
  scripted_source source(std::vector<int>{'J', 'a', resumed, 'n', '\r'});
  edited result = edit(source);
  EXPECT_EQ(result.text, "Jan");
  EXPECT_EQ(result.echo, "Jan");
}

TEST(LineEditor, CapacityComesFromTheCaller) {
  scripted_source source("abcdef\r");
  EXPECT_EQ(edit(source, 3).text, "abc");
  scripted_source none("abc\r");
  EXPECT_EQ(edit(none, 0).text, "");
}

// A paste mixed with typed keys: what is pasted edits the answer as a
// piped line would, what is typed as typed keys do.
TEST(LineEditor, PasteAmongTypedKeys) {
  const std::string start = "\x1B[200~";
  const std::string end = "\x1B[201~";
  const struct {
    const char* name;
    std::string keys;
    std::string text;
    std::string echo;
    int refused;
  } cases[] = {
      {"a paste ending inside the line leaves its text to edit",
       start + "Ja" + end + "m\x7Fn\r", "Jan", "Jam<1>n", 0},
      {"a paste beginning inside a typed answer goes on with it",
       "Ja" + start + "n Kos\rEwa" + end, "Jan Kos", "Jan Kos", 0},
      {"a pasted mark joining a typed letter shows the letter again",
       "e" + start + "\xCC\x81x\r" + end, "e\xCC\x81x", "e<0>\xCC\x81x", 0},
      {"a pasted Enter ends an empty name, a typed one does not",
       "\r" + start + "\r" + end + "x\r", "", "", 0},
      {"Backspace and the editing characters in a paste are no keys",
       start + "Jam\x7Fn\x15\x17\x04\r" + end, "Jamn", "Jamn", 0},
      {"what does not fit of a pasted line is dropped, not what is typed",
       start + "abcdefghijklmnopqrsTUV" + end + "\x7FZ\r",
       "abcdefghijklmnopqrsZ", "abcdefghijklmnopqrsT<1>Z", 0},
      {"the marks are no keys, in a paste or out of one",
       end + start + start + "x" + end + "y\r", "[200~xy", "[200~xy", 0},
      {"a paste whose end mark never comes ends at a pause: an Enter typed "
       "then is a typed one",
       start + "\xFF\rJan\r", "Jan", "Jan", 0},
  };
  for (const auto& c : cases) {
    scripted_source source(c.keys);
    edited result = edit(source, 20, {0x15, 0x17, 0x04}, true);
    EXPECT_EQ(result.text, c.text) << c.name;
    EXPECT_EQ(result.echo, c.echo) << c.name;
    EXPECT_EQ(result.refused, c.refused) << c.name;
  }
}

// A paste ends at its end mark, at a pause or when the program is stopped,
// which the next key says; the keys after it are typed ones.
TEST(Keys, PasteEndsAtItsMarkAPauseOrAStop) {
  const struct {
    const char* name;
    std::vector<int> bytes;
    std::string text;
    key_kind next;
  } cases[] = {
      {"its end mark",
       {0x1B, '[', '2', '0', '0', '~', 'y', 'e', 0x1B, '[', '2', '0', '1', '~',
        'x'},
       "ye",
       key_kind::character},
      {"a pause",
       {0x1B, '[', '2', '0', '0', '~', 'y', 'e', pause, '\r'},
       "ye",
       key_kind::enter},
      {"a stop, which discards the rest of the paste",
       {0x1B, '[', '2', '0', '0', '~', 'y', 'e', resumed, 'x'},
       "ye",
       key_kind::resumed},
      {"an Escape that starts no end mark is text",
       {0x1B, '[', '2', '0', '0', '~', 0x1B, '[', '2', 'x', 0x1B, '[', '2', '0',
        '1', '~', '\r'},
       "\x1B[2x",
       key_kind::enter},
  };
  for (const auto& c : cases) {
    scripted_source source(c.bytes);
    key_reader reader = make_key_reader(source);
    ASSERT_EQ(read_key(reader).kind, key_kind::paste) << c.name;
    std::string text;
    char block[4];
    for (int count; (count = read_pasted_text(reader, block, 4)) > 0;)
      text.append(block, static_cast<std::size_t>(count));
    EXPECT_EQ(text, c.text) << c.name;
    EXPECT_EQ(read_key(reader).kind, c.next) << c.name;
  }
}

TEST(Keys, FirstByteIdentifiesTheKey) {
  scripted_source source("y\xC5\xBC\x1B[A\rY");
  key_reader reader = make_key_reader(source);
  key k = read_key(reader);
  EXPECT_EQ(k.kind, key_kind::character);
  EXPECT_EQ(k.bytes[0], 'y');
  k = read_key(reader);
  EXPECT_EQ(k.kind, key_kind::character);
  EXPECT_EQ(k.length, 2);
  EXPECT_EQ(k.bytes[0], 0xC5);
  k = read_key(reader);
  EXPECT_EQ(k.kind, key_kind::ignored);
  EXPECT_EQ(k.bytes[0], 0x1B);
  EXPECT_EQ(read_key(reader).kind, key_kind::enter);
  EXPECT_EQ(read_key(reader).bytes[0], 'Y');
  EXPECT_EQ(read_key(reader).kind, key_kind::input_ended);
}

}  // namespace

namespace {

struct editing_key_case {
  const char* name;
  std::string typed;
  std::string text;
  std::string echo;
  bool ends_input;
};

void check_editing_keys(const editing_key_case* cases, std::size_t count,
                        editing_characters editing, bool needs_text) {
  for (std::size_t i = 0; i < count; ++i) {
    const editing_key_case& c = cases[i];
    scripted_source source(c.typed);
    edited result = edit(source, 20, editing, needs_text);
    EXPECT_EQ(result.text, c.text) << c.name;
    EXPECT_EQ(result.echo, c.echo) << c.name;
    EXPECT_EQ(result.ends_input, c.ends_input) << c.name;
  }
}

// The terminal's own kill, word-erase and end-of-file characters, whatever
// they are set to; without them those keys are plain control keys.
TEST(LineEditor, TerminalsEditingCharacters) {
  editing_characters defaults{0x15, 0x17, 0x04};
  const editing_key_case cases[] = {
      {"kill erases the answer",
       "Jan Kos\x15"
       "Ewa\r",
       "Ewa", "Jan Kos<7>Ewa", false},
      {"kill by Unicode width", "\u65E5e\u0301\x15x\r", "x",
       "\u65E5e<0>\u0301<3>x", false},
      {"word erase: the last word", "Jan Kos\x17Nowak\r", "Jan Nowak",
       "Jan Kos<3>Nowak", false},
      {"word erase: blanks, then the word", "Jan Kos  \x17\r", "Jan ",
       "Jan Kos  <5>", false},
      {"word erase twice", "Jan Kos\x17\x17\r", "", "Jan Kos<3><4>", false},
      {"word erase of clusters", "a \U0001F44D\U0001F3FDx\x17\r", "a ",
       "a \U0001F44D<0>\U0001F3FDx<3>", false},
      {"on an empty line they do nothing", "\x15\x17J\r", "J", "J", false},
      {"end of file inside an answer is ignored", "Ja\x04n\r", "Jan", "Jan",
       false},
  };
  check_editing_keys(cases, std::size(cases), defaults, false);

  const editing_key_case name_cases[] = {
      {"end of file on an empty name ends the input", "\x04Jan\r", "", "",
       true},
      {"Enter on an empty name is ignored", "\r\n\rJan\r", "Jan", "Jan", false},
      {"an erased name is empty again", "Ja\x15\r\x04", "", "Ja<2>", true},
  };
  check_editing_keys(name_cases, std::size(name_cases), defaults, true);

  editing_characters others{0x18, 0x02, 0x06};  // Ctrl+X, Ctrl+B, Ctrl+F
  const editing_key_case other_cases[] = {
      {"other kill",
       "Jan\x15\x18"
       "Ewa\r",
       "Ewa", "Jan<3>Ewa", false},
      {"other word erase", "Jan Kos\x17\x02\r", "Jan ", "Jan Kos<3>", false},
  };
  check_editing_keys(other_cases, std::size(other_cases), others, false);
  const editing_key_case other_name_cases[] = {
      {"other end of file", "\x04\x06", "", "", true},
  };
  check_editing_keys(other_name_cases, std::size(other_name_cases), others,
                     true);
}

}  // namespace
