#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/answer_at_terminal.h"
#include "console/line_editor.h"
#include "console/line_reader.h"
#include "tests/answer_screen.h"
#include "tests/typed_keys.h"

namespace {

// Bytes as a terminal or a pipe would deliver them. A pause (0xFF in a
// string) stands for a moment in which nothing arrives.
constexpr int pause = -100;

class scripted_source : public typed_bytes {
 public:
  // The cast keeps bytes from 0x80 up positive: 0xC5 becomes 197, where a signed char would give
  // -59 and could be taken for a negative mark such as pause. A real 0xFF byte cannot be scripted
  // this way.
  explicit scripted_source(const std::string& bytes) {
    for (char c : bytes)
      script_.push_back(c == '\xFF' ? pause : static_cast<unsigned char>(c));
  }
  // Takes the values as they are, for scripts that hold a mark such as resumed besides bytes.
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

  // Whether a byte comes before the next pause, which then has passed.
  bool comes() override {
    if (next_ < script_.size() && script_[next_] == pause) {
      ++next_;
      return false;
    }
    return next_ < script_.size();
  }

 private:
  std::vector<int> script_;
  // Only moves forward, so a source serves one run; a second run needs a new one.
  std::size_t next_ = 0;
};

void fail_where_keys_run_out() {
  ADD_FAILURE() << "the keys ran out before the answer ended";
}

std::vector<int> script_of(const std::string& bytes) {
  std::vector<int> script;
  for (char c : bytes)
    script.push_back(c == '\xFF' ? pause : static_cast<unsigned char>(c));
  return script;
}

constexpr char prompt[] = "Imie: ";
constexpr int prompt_columns = 6;

// An answer at a terminal: the keys typed (0xFF is a pause, where a string
// gives them), the answer stored, and what the screen shows after the keys:
// the answer on the prompt's line, the column the cursor stands in after
// the prompt, and the bells that rang.
struct answer_case {
  const char* name;
  std::vector<int> keys;
  std::string text;
  int columns;
  int bells = 0;
  bool ends_input = false;  // the end-of-file key ended the input
};

struct terminal_answer {
  int capacity = 20;
  editing_characters editing = {};
  bool needs_text = false;
};

// Runs the console's loop for an answer on each case, on a screen with
// cursor controls and on a dumb one: a person sees the same on both.
void check_answers(const answer_case* cases, std::size_t count,
                   terminal_answer how = {}) {
  for (std::size_t i = 0; i < count; ++i) {
    const answer_case& c = cases[i];
    for (bool cursor_controls : {true, false}) {
      scripted_source bytes(c.keys);
      typed_keys keys(bytes, how.editing, fail_where_keys_run_out);
      answer_screen_text screen(prompt, cursor_controls);
      static line_reader pastes;
      // At a terminal, no line comes but from a paste.
      start_line_reader(pastes, keys.pasted_text(), text_encoding::utf8);
      char text[256];
      line_editor line = make_line_editor(text, how.capacity,
                                          text_encoding::utf8, how.needs_text);
      bool ends_input = edit_answer_at_terminal(line, pastes, keys, screen);
      std::string where = std::string(c.name) +
                          (cursor_controls ? ", cursor controls" : ", dumb");
      EXPECT_EQ(std::string(text, static_cast<std::size_t>(line.length)),
                c.text)
          << where;
      EXPECT_EQ(std::string(text).size(), static_cast<std::size_t>(line.length))
          << where;
      EXPECT_EQ(screen.line(), prompt + c.text) << where;
      EXPECT_EQ(screen.cursor_column(), prompt_columns + c.columns) << where;
      EXPECT_EQ(screen.bells, c.bells) << where;
      EXPECT_EQ(ends_input, c.ends_input) << where;
    }
  }
}

TEST(LineEditor, TypedKeys) {
  const std::string twenty = "abcdefghijklmnopqrst";
  const answer_case cases[] = {
      {"plain", script_of("Jan\r"), "Jan", 3},
      {"linefeed ends too", script_of("Jan\n"), "Jan", 3},
      {"empty", script_of("\r"), "", 0},
      {"backspace", script_of("Jam\x7Fn\r"), "Jan", 3},
      {"ctrl-h", script_of("Jam\x08n\r"), "Jan", 3},
      {"backspace on empty line", script_of("\x7F\x7Fx\r"), "x", 1},
      {"backspace over a two-byte character", script_of("Zo\xC5\xBC\x7F\r"),
       "Zo", 2},
      {"backspace over a four-byte character",
       script_of("a\xF0\x9F\x98\x80\x7F\r"), "a", 1},
      {"backspace over two characters, not their bytes",
       script_of("\xC5\xBC\xC3\xB3\x7F\x7F\r"), "", 0},
      {"everything erased, then typed afresh",
       script_of("Ja\x7F\x7F"
                 "E\r"),
       "E", 1},
      {"arrow left", script_of("Ja\x1B[Dn\r"), "Jan", 3},
      {"arrows in keypad mode", script_of("J\x1BOAa\x1BOBn\r"), "Jan", 3},
      {"home and function keys", script_of("\x1B[HJ\x1B[15~a\x1B[1;5Cn\r"),
       "Jan", 3},
      {"linux console function key", script_of("Ja\x1B[[An\r"), "Jan", 3},
      {"lone escape swallows nothing",
       script_of("Ja\x1B\xFF"
                 "n\r"),
       "Jan", 3},
      {"escape then a key at once", script_of("Ja\x1Bn\r"), "Jan", 3},
      {"escape sequence cut short",
       script_of("Ja\x1B[\xFF"
                 "n\r"),
       "Jan", 3},
      {"control keys ignored",
       script_of("J\x01\x02\x04\x09\x1A\x1F"
                 "an\r"),
       "Jan", 3},
      {"the program stopped and continued",
       {'J', 'a', resumed, 'n', '\r'},
       "Jan",
       3},
      {"twenty fit", script_of(twenty + "\r"), twenty, 20},
      {"keys refused together ring once", script_of(twenty + "uv\r"), twenty,
       20, 1},
      {"keys refused apart ring each", script_of(twenty + "u\xFFv\r"), twenty,
       20, 2},
      {"room after a refusal is used", script_of(twenty + "u\x7Fz\r"),
       "abcdefghijklmnopqrsz", 20, 1},
      {"multi-byte character that would not fit whole",
       script_of("abcdefghijklmnopqrs\xC5\xBC"
                 "x\r"),
       "abcdefghijklmnopqrsx", 20, 1},
      {"high byte on its own", script_of("\xB3y\r"), "\xB3y", 2},
      // A byte that starts no well-formed sequence is a character of its
      // own, a C1 control from 0x80 to 0x9F; the byte that breaks a
      // sequence starts the next character.
      {"ISO-8859-2 text", script_of("J\xF3zef\r"), "J\xF3zef", 5},
      {"sequence cut short by a key", script_of("\xC5y\r"), "\xC5y", 2},
      {"sequence cut short by Enter", script_of("a\xE2\x82\r"), "a\xE2", 2},
      {"sequence cut short by a pause", script_of("\xC5\xFF\xBCy\r"),
       "\xC5\xBCy", 2},
      {"sequence cut short by another", script_of("\xE2\x82\xC5\xBC\r"),
       "\xE2\xC5\xBC", 2},
      {"three bytes read again after a lead", script_of("\xF0\xA0\xA0z\r"),
       "\xF0\xA0\xA0z", 4},
      {"overlong forms", script_of("\xC0\x80\xE0\x80\x80\r"), "\xC0\xE0", 2},
      {"a surrogate", script_of("\xED\xA0\x80\r"), "\xED\xA0", 2},
      {"past U+10FFFF", script_of("\xF4\x90\x80\x80\r"), "\xF4", 1},
      {"C1 controls, lone and encoded",
       script_of("J\x9B"
                 "a\xC2\x85n\r"),
       "Jan", 3},
      // A terminal draws a cluster whole only when it gets it whole.
      {"characters joining the one before",
       script_of("ae\u0301\U0001F44D\U0001F3FDb\r"),
       "ae\u0301\U0001F44D\U0001F3FDb", 5},
      // A joiner left at the end joins nothing, and is not kept.
      {"joiner whose emoji would not fit",
       script_of("abcd\U0001F468\u200D\U0001F469\u200D\U0001F467\r"),
       "abcd\U0001F468\u200D\U0001F469", 8, 1},
      {"joiner typed last", script_of("a\u200D\r"), "a", 1},
  };
  check_answers(cases, std::size(cases));
}

// Backspace takes away what a person sees as one character, with all its
// code points, and the columns Unicode gives it.
TEST(LineEditor, BackspaceRemovesGraphemeClusters) {
  const answer_case cases[] = {
      {"wide", script_of("\u65E5\u672C\u8A9E\x7F\r"), "\u65E5\u672C", 4},
      {"combining accent", script_of("xe\u0301\x7F\r"), "x", 1},
      {"skin tone", script_of("\U0001F44D\U0001F3FD\x7F\r"), "", 0},
      {"variation selector", script_of("\u263A\uFE0F\x7F\r"), "", 0},
      {"flag", script_of("a\U0001F1F5\U0001F1F1\x7F\r"), "a", 1},
      {"third regional indicator",
       script_of("\U0001F1F5\U0001F1F1\U0001F1F5\x7F\r"),
       "\U0001F1F5\U0001F1F1", 2},
      {"family joined by ZWJ",
       script_of("\U0001F468\u200D\U0001F469\u200D\U0001F467\x7F\r"), "", 0},
      {"Hangul jamo", script_of("\u1100\u1161\u11A8\x7F\r"), "", 0},
  };
  check_answers(cases, std::size(cases));
}

TEST(LineEditor, CapacityComesFromTheCaller) {
  const answer_case three[] = {
      {"three", script_of("abcdef\r"), "abc", 3, 1},
  };
  check_answers(three, std::size(three), {3});
  const answer_case none[] = {
      {"none", script_of("abc\r"), "", 0, 1},
  };
  check_answers(none, std::size(none), {0});
}

// A paste mixed with typed keys: what is pasted edits the answer as a
// piped line would, what is typed as typed keys do.
TEST(LineEditor, PasteAmongTypedKeys) {
  const std::string start = "\x1B[200~";
  const std::string end = "\x1B[201~";
  const answer_case cases[] = {
      {"a paste ending inside the line leaves its text to edit",
       script_of(start + "Ja" + end + "m\x7Fn\r"), "Jan", 3},
      {"a paste beginning inside a typed answer goes on with it",
       script_of("Ja" + start + "n Kos\rEwa" + end), "Jan Kos", 7},
      {"a pasted mark joining a typed letter",
       script_of("e" + start + "\xCC\x81x\r" + end), "e\xCC\x81x", 2},
      {"a pasted Enter ends an empty name, a typed one does not",
       script_of("\r" + start + "\r" + end + "x\r"), "", 0},
      {"Backspace and the editing characters in a paste are no keys",
       script_of(start + "Jam\x7Fn\x15\x17\x04\r" + end), "Jamn", 4},
      {"what does not fit of a pasted line is dropped, not what is typed",
       script_of(start + "abcdefghijklmnopqrsTUV" + end + "\x7FZ\r"),
       "abcdefghijklmnopqrsZ", 20},
      {"the marks are no keys, in a paste or out of one",
       script_of(end + start + start + "x" + end + "y\r"), "[200~xy", 7},
      {"a paste whose end mark never comes ends at a pause: an Enter typed "
       "then is a typed one",
       script_of(start + "\xFF\rJan\r"), "Jan", 3},
  };
  check_answers(cases, std::size(cases), {20, {0x15, 0x17, 0x04}, true});
}

// The terminal's own kill, word-erase and end-of-file characters, whatever
// they are set to; without them those keys are plain control keys.
TEST(LineEditor, TerminalsEditingCharacters) {
  editing_characters defaults{0x15, 0x17, 0x04};
  const answer_case cases[] = {
      {"kill erases the answer",
       script_of("Jan Kos\x15"
                 "Ewa\r"),
       "Ewa", 3},
      {"kill by Unicode width", script_of("\u65E5e\u0301\x15x\r"), "x", 1},
      {"word erase: the last word", script_of("Jan Kos\x17Nowak\r"),
       "Jan Nowak", 9},
      {"word erase: blanks, then the word", script_of("Jan Kos  \x17\r"),
       "Jan ", 4},
      {"word erase twice", script_of("Jan Kos\x17\x17\r"), "", 0},
      {"word erase of clusters", script_of("a \U0001F44D\U0001F3FDx\x17\r"),
       "a ", 2},
      {"on an empty line they do nothing", script_of("\x15\x17J\r"), "J", 1},
      {"end of file inside an answer is ignored", script_of("Ja\x04n\r"), "Jan",
       3},
  };
  check_answers(cases, std::size(cases), {20, defaults, false});

  const answer_case name_cases[] = {
      {"end of file on an empty name ends the input", script_of("\x04Jan\r"),
       "", 0, 0, true},
      {"Enter on an empty name is ignored", script_of("\r\n\rJan\r"), "Jan", 3},
      {"an erased name is empty again", script_of("Ja\x15\r\x04"), "", 0, 0,
       true},
  };
  check_answers(name_cases, std::size(name_cases), {20, defaults, true});

  editing_characters others{0x18, 0x02, 0x06};  // Ctrl+X, Ctrl+B, Ctrl+F
  const answer_case other_cases[] = {
      {"other kill",
       script_of("Jan\x15\x18"
                 "Ewa\r"),
       "Ewa", 3},
      {"other word erase", script_of("Jan Kos\x17\x02\r"), "Jan ", 4},
  };
  check_answers(other_cases, std::size(other_cases), {20, others, false});
  const answer_case other_name_cases[] = {
      {"other end of file", script_of("\x04\x06"), "", 0, 0, true},
  };
  check_answers(other_name_cases, std::size(other_name_cases),
                {20, others, true});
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
