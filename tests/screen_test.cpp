// Typed sessions as a person sees them, in a real terminal emulator.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/harness.h"
#include "tests/terminal_session.h"
#include "tests/tmux_session.h"
#include "tests/xterm_session.h"

namespace {

const std::string stepentry = program_path("stepentry");
const std::string steplist = program_path("steplist");

const std::string name_prompt = "Podaj nazwe: ";

// The line of the screen that the answer to the name prompt is on.
std::string name_line(terminal_session& session) {
  std::string screen = session.settled_screen();
  std::string::size_type start = screen.find("Podaj nazwe:");
  if (start == std::string::npos)
    return "(no name prompt) " + screen;
  return screen.substr(start, screen.find('\n', start) - start);
}

// A line as the screen shows it: what tmux captures holds the zero-width
// joiners it drew only at times, and xterm keeps none, so they are left out
// on both sides, and blanks at the end of a line are not told apart from
// the empty rest of it.
std::string as_captured(std::string text) {
  const std::string joiner = "\u200D";
  for (std::string::size_type at;
       (at = text.find(joiner)) != std::string::npos;)
    text.erase(at, joiner.size());
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

bool windows_programs() {
  const char* suffix = getenv("PEOPLE_PROGRAM_SUFFIX");
  return suffix != nullptr && std::string(suffix) == ".exe";
}

// Wine's console writes characters beyond U+FFFF to a terminal as U+FFFD,
// and loses track of the columns they take, so what the Windows programs
// show of them, and of the answer after them, cannot be checked there.
bool screen_shows_astral_characters() {
  return !windows_programs();
}

bool has_astral_characters(const std::string& text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0xF0)
      return true;
  return false;
}

// A terminal emulator the screen tests run in, and how to start a program
// in it.
struct terminal_kind {
  const char* name;
  std::unique_ptr<terminal_session> (*start)(const std::string& program,
                                             const std::string& dir,
                                             int columns, int rows);
};

template <typename session>
std::unique_ptr<terminal_session> start_in(const std::string& program,
                                           const std::string& dir, int columns,
                                           int rows) {
  return std::make_unique<session>(program, dir, columns, rows);
}

void PrintTo(const terminal_kind& kind, std::ostream* out) {
  *out << kind.name;
}

// A key typed at the name prompt, and the name to be stored after it.
struct name_key {
  std::string typed;  // or empty, for the named key
  std::string stored;
  std::string named = "BSpace";
};

class Screen : public testing::TestWithParam<terminal_kind> {
 protected:
  std::unique_ptr<terminal_session> start(const std::string& program,
                                          const std::string& dir,
                                          int columns = 80, int rows = 24) {
    return GetParam().start(program, dir, columns, rows);
  }
  void expect_name_line_after_each_key(const std::vector<name_key>& keys);
};

TEST_P(Screen, TypedEntrySession) {
  temp_dir dir;
  auto session = start(stepentry, dir.path());
  terminal_session& entry = *session;
  ASSERT_TRUE(entry.wait_for("Podaj nazwe:"));
  struct step {
    const char* key;  // typed, or a key name
    bool named;
    const char* shown;
  } steps[] = {
      {"Z", false, "Podaj nazwe: Z"},
      {"o", false, "Podaj nazwe: Zo"},
      {"\xC5\xBC", false, "Podaj nazwe: Zo\xC5\xBC"},
      {"BSpace", true, "Podaj nazwe: Zo\n"},
      {"e", false, "Podaj nazwe: Zoe"},
      {"Left", true, "Podaj nazwe: Zoe\n"},
      {"Enter", true, "Podaj wiek:"},
      {"42", false, "Podaj wiek: 42"},
      {"Enter", true, "Podaj wysokosc:"},
      {"1.8", false, "Podaj wysokosc: 1.8"},
      {"Enter", true, "Czy dodac nowe dane? (y/n)?"},
  };
  for (const step& s : steps) {
    if (s.named)
      entry.press(s.key);
    else
      entry.type(s.key);
    EXPECT_NE(entry.settled_screen().find(s.shown), std::string::npos)
        << s.key << "\n"
        << entry.screen();
  }
  entry.type("n");
  EXPECT_EQ(entry.wait_for_exit(), 0);
  EXPECT_EQ(entry.screen(),
            "\nPodaj nazwe: Zoe\nPodaj wiek: 42\nPodaj wysokosc: 1.8\n"
            "Czy dodac nowe dane? (y/n)? n\n");
  EXPECT_EQ(read_file(dir.data_file()), record_bytes("Zoe", 42, 1.8));
}

// After every key the name line shows exactly the text that will be
// stored, with the cursor just after it where the terminal puts it when it
// draws that text afresh; Backspace takes off a whole character as a
// person sees it, however wide the terminal drew it.
TEST_P(Screen, NameLineShowsWhatWillBeStored) {
  const std::string back;
  const struct {
    const char* what;
    std::vector<name_key> keys;
  } cases[] = {
      {"two-byte letter", {{"Zo\xC5\xBC", "Zo\xC5\xBC"}, {back, "Zo"}}},
      {"wide characters",
       {{"\u65E5\u672C\u8A9E", "\u65E5\u672C\u8A9E"},
        {back, "\u65E5\u672C"},
        {back, "\u65E5"}}},
      {"combining accent",
       {{"xe", "xe"}, {"\u0301", "xe\u0301"}, {back, "x"}, {"a", "xa"}}},
      {"skin tone",
       {{"a\U0001F44D\U0001F3FD", "a\U0001F44D\U0001F3FD"}, {back, "a"}}},
      {"variation selector",
       {{"\u263A\uFE0Fb", "\u263A\uFE0Fb"},
        {back, "\u263A\uFE0F"},
        {back, ""},
        {"b", "b"}}},
      {"flag",
       {{"\U0001F1F5\U0001F1F1", "\U0001F1F5\U0001F1F1"},
        {back, ""},
        {"P", "P"}}},
      {"family joined by ZWJ",
       {{"\U0001F468\u200D\U0001F469\u200D\U0001F467",
         "\U0001F468\u200D\U0001F469\u200D\U0001F467"},
        {back, ""},
        {"J", "J"}}},
      {"twenty bytes of three-byte characters",
       {{"\u65E5\u672C\u8A9E\u65E5\u672C\u8A9E\u65E5",
         "\u65E5\u672C\u8A9E\u65E5\u672C\u8A9E"},
        {back, "\u65E5\u672C\u8A9E\u65E5\u672C"},
        {"ab", "\u65E5\u672C\u8A9E\u65E5\u672Cab"}}},
      // The last emoji does not fit; the joiner before it is not kept.
      {"family cut short by the twenty bytes",
       {{"abcd\U0001F468\u200D\U0001F469\u200D\U0001F467",
         "abcd\U0001F468\u200D\U0001F469"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    expect_name_line_after_each_key(c.keys);
  }
}

// The lines of the screen after the last one that holds marker.
std::string lines_after(const std::string& screen, const std::string& marker) {
  std::string::size_type at = screen.rfind(marker);
  if (at == std::string::npos)
    return "(no " + marker + ") " + screen;
  return screen.substr(screen.find('\n', at) + 1);
}

// Lines of a screen captured with wrapped rows joined, as one line: Wine's
// console moves the cursor to the next row itself instead of letting the
// terminal wrap, so there every row is joined.
std::string as_one_line(std::string lines) {
  if (windows_programs())
    lines.erase(std::remove(lines.begin(), lines.end(), '\n'), lines.end());
  else if (!lines.empty())
    lines.pop_back();
  return lines;
}

// The lines of the screen after the last one that holds marker, as one.
std::string joined_lines_after(terminal_session& entry,
                               const std::string& marker) {
  return as_one_line(lines_after(entry.joined_screen(), marker));
}

// Checks that the screen holds the name prompt with the name once, as
// stored, and nothing below it; and the cursor where the terminal puts it
// when it draws that line afresh (the Windows console leaves a full row at
// once, so its cursor is on the next row's first column where the
// terminal's still waits at the end of the row).
void check_name(terminal_session& entry, const std::string& stored,
                const std::string& after, int columns,
                const std::string& event) {
  entry.settled_screen();
  EXPECT_EQ(joined_lines_after(entry, after), name_prompt + stored) << event;
  int cursor = entry.cursor_after(name_prompt + stored);
  if (windows_programs())
    cursor %= columns;
  EXPECT_EQ(entry.cursor_x(), cursor) << event;
}

// Types the keys one at a time, each a character or Backspace, keeping
// stored as the name will be stored, and checks after each.
void type_keys(terminal_session& entry, const std::string& keys,
               std::string& stored,
               const std::function<void(const std::string& event)>& check) {
  for (std::string::size_type i = 0; i < keys.size();) {
    std::string::size_type length = 1;
    if (keys[i] == '\b') {
      entry.press("BSpace");
      std::string::size_type end = stored.size();
      while (end > 0 && (stored[end - 1] & 0xC0) == 0x80)
        --end;
      stored.erase(end - 1);
    } else {
      while (i + length < keys.size() && (keys[i + length] & 0xC0) == 0x80)
        ++length;
      entry.type(keys.substr(i, length));
      stored += keys.substr(i, length);
    }
    std::string key = keys[i] == '\b' ? "Backspace" : keys.substr(i, length);
    i += length;
    check("after " + key);
  }
}

// Types the keys and checks the name after each.
void type_and_check_name(terminal_session& entry, const std::string& keys,
                         std::string& stored, const std::string& after,
                         int columns) {
  type_keys(entry, keys, stored, [&](const std::string& event) {
    check_name(entry, stored, after, columns, event);
  });
}

// Checks that the whole screen, its wrapped rows joined, holds the lines
// written, and the cursor stands after the last of them where the terminal
// puts it when it draws that line afresh.
void check_screen(terminal_session& entry, const std::string& lines,
                  const std::string& event) {
  entry.settled_screen();
  EXPECT_EQ(entry.joined_screen(), trimmed_lines(lines)) << event;
  EXPECT_EQ(entry.cursor_x(),
            entry.cursor_after(lines.substr(lines.rfind('\n') + 1)))
      << event;
}

// Whether the screen, as one line, ends with text once the program has
// handled every key sent.
bool screen_ends_with(terminal_session& entry, const std::string& text) {
  entry.settled_screen();
  std::string screen = as_one_line(entry.joined_screen());
  return screen.size() >= text.size() &&
         screen.compare(screen.size() - text.size(), text.size(), text) == 0;
}

// Answers 1 and 1 for the age and height of a person whose name is typed,
// and more when asked whether to add more.
void finish_entry(terminal_session& entry, const std::string& more) {
  entry.press("Enter");
  ASSERT_TRUE(screen_ends_with(entry, "Podaj wiek:")) << entry.screen();
  entry.type("1");
  entry.press("Enter");
  ASSERT_TRUE(screen_ends_with(entry, "Podaj wysokosc:")) << entry.screen();
  entry.type("1");
  entry.press("Enter");
  ASSERT_TRUE(screen_ends_with(entry, "Czy dodac nowe dane? (y/n)?"))
      << entry.screen();
  entry.type(more);
}

// Types the keys at stepentry's first name prompt, and after each one
// expects the name line to show exactly the name to be stored, with the
// cursor just after it where the terminal puts it when it draws that text
// afresh; then finishes the person and expects that name in the file.
void Screen::expect_name_line_after_each_key(
    const std::vector<name_key>& keys) {
  temp_dir dir;
  auto session = start(stepentry, dir.path());
  terminal_session& entry = *session;
  ASSERT_TRUE(entry.wait_for("Podaj nazwe:"));
  std::string stored;
  bool screen_checked = true;
  for (const name_key& k : keys) {
    if (k.typed.empty())
      entry.press(k.named);
    else
      entry.type(k.typed);
    stored = k.stored;
    if (has_astral_characters(k.typed) && !screen_shows_astral_characters())
      screen_checked = false;
    if (!screen_checked)
      continue;
    std::string event = "after " + (k.typed.empty() ? k.named : k.typed);
    EXPECT_EQ(as_captured(name_line(entry)), as_captured(name_prompt + stored))
        << event;
    EXPECT_EQ(entry.cursor_x(), entry.cursor_after(name_prompt + stored))
        << event;
  }
  finish_entry(entry, "n");
  EXPECT_EQ(entry.wait_for_exit(), 0);
  EXPECT_EQ(read_file(dir.data_file()), record_bytes(stored, 1, 1.0));
}

// The terminal's kill and word-erase keys, Ctrl+U and Ctrl+W by default,
// take what they erase off the screen as Backspace does: the name line
// shows exactly the text that will be stored, wide and multi-byte
// characters taken off whole.
TEST_P(Screen, KillAndWordEraseTakeTheNameOffTheScreen) {
  if (windows_programs())
    GTEST_SKIP() << "Wine's console in a terminal leaves a wide character "
                    "shown when its row is blanked and nothing is written "
                    "after it (Backspace over the last one does the same)";
  const struct {
    const char* what;
    std::vector<name_key> keys;
  } cases[] = {
      {"Ctrl+W after a word of wide characters",
       {{"Zo\u017C \u65E5\u672C", "Zo\u017C \u65E5\u672C"},
        {"", "Zo\u017C ", "C-w"},
        {"x", "Zo\u017C x"}}},
      {"Ctrl+W over blanks and a word, then the word before",
       {{"Jan Kowalski  ", "Jan Kowalski  "},
        {"", "Jan ", "C-w"},
        {"", "", "C-w"},
        {"Ewa", "Ewa"}}},
      {"Ctrl+U over wide characters and an accent",
       {{"\u65E5\u672C e\u0301", "\u65E5\u672C e\u0301"},
        {"", "", "C-u"},
        {"Ewa", "Ewa"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    expect_name_line_after_each_key(c.keys);
  }
}

// A narrow window with the prompt on its bottom row: the name wraps onto a
// row that the terminal has to scroll up, and each Backspace still draws it
// once, in place.
TEST_P(Screen, NameWrappingOnTheBottomRowIsShownOnce) {
  struct name_case {
    const char* what;
    int columns;
    std::string keys;  // \b for Backspace
    bool wide;
  } cases[] = {
      {"ASCII", 30, "abcdefghijklmnopqrst\b\b\b\bxy", false},
      {"Polish letters", 20,
       "\u017C\u00F3\u0142\u0107\u0119\u015B\u0105\u017A\u0144\u017B"
       "\b\b\b\u0119",
       false},
      {"wide characters", 20,
       "\u65E5\u672C\u8A9E\u65E5\u672C\u8A9E\b\b\b\u8A9E", true},
  };
  for (const name_case& c : cases) {
    SCOPED_TRACE(c.what);
    // Wine's console counts a wide character as one column of its rows, so
    // once a row of them wraps it draws them where the terminal does not.
    if (c.wide && windows_programs())
      continue;
    temp_dir dir;
    auto session = start(stepentry, dir.path(), c.columns, 6);
    terminal_session& entry = *session;
    ASSERT_TRUE(entry.wait_for("Podaj nazwe:"));
    // Two people first: the third name prompt stands on the bottom row.
    for (const char* name : {"Jan", "Ewa"}) {
      ASSERT_TRUE(screen_ends_with(entry, "Podaj nazwe:")) << entry.screen();
      entry.type(name);
      finish_entry(entry, "y");
    }
    ASSERT_TRUE(screen_ends_with(entry, "Podaj nazwe:")) << entry.screen();
    std::string screen = entry.settled_screen();
    ASSERT_EQ(std::count(screen.begin(), screen.end(), '\n'), 6) << screen;
    std::string stored;
    type_and_check_name(entry, c.keys, stored, "(y/n)? y", c.columns);
    finish_entry(entry, "n");
    EXPECT_EQ(entry.wait_for_exit(), 0);
    EXPECT_EQ(read_file(dir.data_file()), record_bytes("Jan", 1, 1.0) +
                                              record_bytes("Ewa", 1, 1.0) +
                                              record_bytes(stored, 1, 1.0));
  }
}

// When the window is resized while the name is typed, the name is drawn
// again at once, with no key pressed, and stays right through the keys
// after it; whether the terminal reflows its lines into the new width
// (tmux) or cuts them at its new edge (xterm), and also where the window
// gets narrower than the prompt.
TEST_P(Screen, NameStaysRightWhenTheWindowIsResized) {
  if (windows_programs())
    GTEST_SKIP() << "Wine's console keeps its own rows when the terminal "
                    "it draws in is resized, and no longer knows where the "
                    "terminal shows them";
  struct step {
    int columns;       // the window's width for the keys
    const char* keys;  // \b for Backspace
  } steps[] = {{80, "abcdefghijklmnop"}, {20, "\b\bXY"}, {80, "\b"},
               {25, "Z\u017C\b"},        {10, "q\b"},    {80, "r"}};
  temp_dir dir;
  auto session = start(stepentry, dir.path());
  terminal_session& entry = *session;
  ASSERT_TRUE(entry.wait_for("Podaj nazwe:"));
  entry.type("Jan");
  finish_entry(entry, "y");
  ASSERT_TRUE(screen_ends_with(entry, "Podaj nazwe:")) << entry.screen();
  // What a terminal that cuts lines keeps of the question before the name
  // in a window of 10 columns.
  const std::string after = "Czy dodac";
  std::string stored;
  int columns = 80;
  for (const step& s : steps) {
    if (s.columns != columns) {
      columns = s.columns;
      entry.resize(columns);
      check_name(entry, stored, after, columns,
                 "after resizing to " + std::to_string(columns));
    }
    type_and_check_name(entry, s.keys, stored, after, columns);
  }
  finish_entry(entry, "n");
  EXPECT_EQ(entry.wait_for_exit(), 0);
  EXPECT_EQ(read_file(dir.data_file()),
            record_bytes("Jan", 1, 1.0) + record_bytes(stored, 1, 1.0));
}

// The lines after the clear up to the name prompt: for the first person,
// and for the one after Jan.
struct people_before {
  const char* what;
  bool jan;
  const char* lines;
};

const people_before first_and_later[] = {
    {"first person", false, "\n"},
    {"after Jan", true,
     "\nPodaj nazwe: Jan\nPodaj wiek: 1\nPodaj wysokosc: 1\n"
     "Czy dodac nowe dane? (y/n)? y\n"},
};

// Starts stepentry in a window of 80 by 24 and enters Jan where asked to;
// the name prompt is then waiting.
std::unique_ptr<terminal_session> start_at_name_prompt(
    const terminal_kind& kind, const temp_dir& dir, const people_before& p) {
  auto session = kind.start(stepentry, dir.path(), 80, 24);
  EXPECT_TRUE(session->wait_for("Podaj nazwe:"));
  if (p.jan) {
    session->type("Jan");
    finish_entry(*session, "y");
  }
  EXPECT_TRUE(screen_ends_with(*session, "Podaj nazwe:")) << session->screen();
  return session;
}

// Through every resize, the whole screen shows what the program wrote
// since the clear, the prompt and the name once as stored, with no key
// pressed after the resize and after each key: for the first person, whose
// prompt stands on the second row, and for a later one. Whatever the
// terminal did with its rows, reflowed (tmux) or cut (xterm), pushed above
// the top or brought back, is drawn over.
TEST_P(Screen, WholeScreenStaysRightThroughResizes) {
  if (windows_programs())
    GTEST_SKIP() << "Wine's console keeps its own rows when the terminal "
                    "it draws in is resized";
  struct step {
    int columns;       // the window's width for the keys
    const char* keys;  // \b for Backspace
  } steps[] = {{80, "abcdefghijklmnop"}, {20, "\b\bXY"}, {80, "\b"},
               {25, "Z\u017C\b"},        {10, "q\b"},    {80, "r"}};
  for (const people_before& p : first_and_later) {
    SCOPED_TRACE(p.what);
    temp_dir dir;
    auto session = start_at_name_prompt(GetParam(), dir, p);
    terminal_session& entry = *session;
    std::string stored;
    auto check = [&](const std::string& event) {
      check_screen(entry, p.lines + name_prompt + stored, event);
    };
    int columns = 80;
    for (const step& s : steps) {
      if (s.columns != columns) {
        columns = s.columns;
        entry.resize(columns);
        check("after resizing to " + std::to_string(columns));
      }
      type_keys(entry, s.keys, stored, check);
    }
    finish_entry(entry, "n");
    EXPECT_EQ(entry.wait_for_exit(), 0);
    EXPECT_EQ(read_file(dir.data_file()),
              (p.jan ? record_bytes("Jan", 1, 1.0) : "") +
                  record_bytes(stored, 1, 1.0));
  }
}

// A name that fits, is exactly as wide as the window, wraps onto a second
// row, or after a window narrower than the prompt: right after the window
// narrows and after a key, right after it widens again and after a key,
// for the first person and a later one. The question that waits for a
// single key stays right through a resize too.
TEST_P(Screen, WholeScreenStaysRightWhenTheNameWraps) {
  if (windows_programs())
    GTEST_SKIP() << "Wine's console keeps its own rows when the terminal "
                    "it draws in is resized";
  // 25 columns after the prompt's 13.
  const std::string name = "Za\u017C\u00F3\u0142\u0107 g\u0119\u015Bl\u0105";
  for (const people_before& p : first_and_later) {
    SCOPED_TRACE(p.what);
    temp_dir dir;
    auto session = start_at_name_prompt(GetParam(), dir, p);
    terminal_session& entry = *session;
    entry.type(name);
    std::string stored = name;
    auto check = [&](const std::string& event) {
      check_screen(entry, p.lines + name_prompt + stored, event);
    };
    check("typed");
    for (int columns : {26, 25, 24, 20, 13, 12}) {
      std::string width = " at " + std::to_string(columns);
      entry.resize(columns);
      check("narrowed" + width);
      type_keys(entry, "x", stored,
                [&](const std::string& event) { check(event + width); });
      entry.resize(80);
      check("widened from" + width);
      type_keys(entry, "\b", stored, [&](const std::string& event) {
        check(event + " widened from" + width);
      });
    }
    finish_entry(entry, "");
    std::string lines = p.lines + name_prompt + stored +
                        "\nPodaj wiek: 1\nPodaj wysokosc: 1\n"
                        "Czy dodac nowe dane? (y/n)? ";
    for (int columns : {20, 80}) {
      entry.resize(columns);
      check_screen(entry, lines,
                   "at the question, resized to " + std::to_string(columns));
    }
    entry.type("n");
    EXPECT_EQ(entry.wait_for_exit(), 0);
    EXPECT_EQ(read_file(dir.data_file()),
              (p.jan ? record_bytes("Jan", 1, 1.0) : "") +
                  record_bytes(stored, 1, 1.0));
  }
}

// A window made too short for all that the program wrote shows the latest
// lines that fit, drawn again at once, with the rows that the answer can
// still reach kept free below it; made tall again, it shows them all.
TEST_P(Screen, ShortWindowShowsTheLatestLines) {
  if (windows_programs())
    GTEST_SKIP() << "Wine's console keeps its own rows when the terminal "
                    "it draws in is resized";
  const people_before& after_jan = first_and_later[1];
  temp_dir dir;
  auto session = start_at_name_prompt(GetParam(), dir, after_jan);
  terminal_session& entry = *session;
  std::string stored;
  type_keys(entry, "abcd", stored, [](const std::string&) {});
  // In 30 columns the name can take two rows, with the question above them.
  const std::string question = "Czy dodac nowe dane? (y/n)? y\n";
  entry.resize(30, 3);
  check_screen(entry, question + name_prompt + stored, "in three rows");
  type_keys(entry, "e\b\b", stored, [&](const std::string& event) {
    check_screen(entry, question + name_prompt + stored,
                 event + " in three rows");
  });
  entry.resize(80, 24);
  check_screen(entry, after_jan.lines + name_prompt + stored,
               "in 24 rows again");
  finish_entry(entry, "n");
  EXPECT_EQ(entry.wait_for_exit(), 0);
  EXPECT_EQ(read_file(dir.data_file()),
            record_bytes("Jan", 1, 1.0) + record_bytes(stored, 1, 1.0));
}

// A full window's bottom row stays the answer's row where the rest of the
// name fits on it: no row is kept free below it, neither as the first key
// is typed nor in the screen drawn again after a resize.
TEST_P(Screen, NameOnTheBottomRowStaysThere) {
  temp_dir dir;
  auto session = start(stepentry, dir.path());
  terminal_session& entry = *session;
  ASSERT_TRUE(entry.wait_for("Podaj nazwe:"));
  std::string lines = "\n";
  std::string file;
  for (int i = 1; i <= 7; ++i) {
    std::string name;
    // A key at a time, each handled before the next comes.
    type_keys(entry, "Osoba " + std::to_string(i), name,
              [&](const std::string&) { entry.settled_screen(); });
    finish_entry(entry, "y");
    lines += name_prompt + name +
             "\nPodaj wiek: 1\nPodaj wysokosc: 1\n"
             "Czy dodac nowe dane? (y/n)? y\n";
    file += record_bytes(name, 1, 1.0);
  }
  ASSERT_TRUE(screen_ends_with(entry, "Podaj nazwe:")) << entry.screen();
  std::string stored;
  type_keys(entry, "a", stored, [&](const std::string& event) {
    check_screen(entry, last_lines(lines + name_prompt + stored, 24), event);
  });
  if (!windows_programs()) {
    // Wine's console keeps its own rows when the terminal it draws in is
    // resized.
    for (int columns : {60, 80}) {
      entry.resize(columns);
      check_screen(entry, last_lines(lines + name_prompt + stored, 24),
                   "resized to " + std::to_string(columns));
    }
  }
  finish_entry(entry, "n");
  EXPECT_EQ(entry.wait_for_exit(), 0);
  EXPECT_EQ(read_file(dir.data_file()), file + record_bytes(stored, 1, 1.0));
}

TEST_P(Screen, ListingWaitsForAKey) {
  temp_dir dir;
  write_file(dir.data_file(),
             record_bytes("Jan", 42, 1.8) + record_bytes("Ewa", 30, 1.65));
  auto session = start(steplist, dir.path());
  terminal_session& listing = *session;
  ASSERT_TRUE(listing.wait_for("Wysokosc: 1.65"));
  EXPECT_EQ(listing.settled_screen(),
            "\nNazwa: Jan\nWiek: 042\nWysokosc: 1.80\n\nNazwa: Ewa\nWiek: "
            "030\nWysokosc: 1.65\n");
  EXPECT_FALSE(listing.has_ended());
  listing.type("x");
  EXPECT_EQ(listing.wait_for_exit(), 0);
}

// Whether lines are whole lines at the end of text.
bool ends_with_lines(const std::string& text, const std::string& lines) {
  if (lines.size() > text.size() ||
      text.compare(text.size() - lines.size(), lines.size(), lines) != 0)
    return false;
  return lines.size() == text.size() ||
         text[text.size() - lines.size() - 1] == '\n';
}

// A listing longer than the window, with lines that wrap in a narrower
// one: while it waits for the key, every resize shows its last lines that
// fit, whole, and the window full.
TEST_P(Screen, ListingStaysRightThroughResizes) {
  if (windows_programs())
    GTEST_SKIP() << "Wine's console keeps its own rows when the terminal "
                    "it draws in is resized";
  temp_dir dir;
  std::vector<person> people;
  for (int i = 0; i < 12; ++i)
    people.push_back({"Aleksandra Nowak " + std::to_string(100 + i), 42, 1.8});
  const std::string listing = listing_for(people);
  write_file(dir.data_file(), records_for(people));
  auto session = start(steplist, dir.path());
  terminal_session& list = *session;
  ASSERT_TRUE(list.wait_for("Nowak 111"));
  std::string full = list.settled_screen();
  ASSERT_TRUE(ends_with_lines(listing, list.joined_screen()))
      << list.joined_screen();
  for (int columns : {20, 80, 12, 80}) {
    list.resize(columns);
    std::string rows = list.settled_screen();
    std::string event = "resized to " + std::to_string(columns);
    EXPECT_TRUE(ends_with_lines(listing, list.joined_screen()))
        << event << "\n"
        << list.joined_screen();
    EXPECT_GE(std::count(rows.begin(), rows.end(), '\n'), 22) << event;
    if (columns == 80) {
      EXPECT_EQ(rows, full) << event;
    }
    EXPECT_EQ(list.cursor_x(), 0) << event;
  }
  EXPECT_FALSE(list.has_ended());
  list.type("x");
  EXPECT_EQ(list.wait_for_exit(), 0);
}

// A terminal such as tmux or VTE keeps what a clear of the whole screen
// erases in its scrollback. A drawing again after a resize clears from the
// top instead, so that scrolling back after many resizes shows no pile of
// copies of the screen.
TEST(ScreenInTmux, ResizesLeaveNoCopiesInTheScrollback) {
  temp_dir dir;
  tmux_session entry(stepentry, dir.path());
  ASSERT_TRUE(entry.wait_for("Podaj nazwe:"));
  entry.type("Jan");
  ASSERT_TRUE(entry.wait_for("Podaj nazwe: Jan"));
  int rows_before = entry.history_rows();
  for (int columns : {20, 80, 12, 80}) {
    entry.resize(columns);
    entry.settled_screen();
  }
  // And the screen drawn again shows the prompt and the name once.
  EXPECT_EQ(entry.joined_screen(), "\nPodaj nazwe: Jan\n");
  EXPECT_EQ(entry.history_rows(), rows_before);
}

const terminal_kind terminals[] = {
    {"tmux", start_in<tmux_session>},
    {"xterm", start_in<xterm_session>},
};

INSTANTIATE_TEST_SUITE_P(, Screen, testing::ValuesIn(terminals),
                         [](const testing::TestParamInfo<terminal_kind>& kind) {
                           return std::string(kind.param.name);
                         });

}  // namespace
