// The screen's text since the clear: what it keeps, how its lines wrap, and
// which of them fit a window.
#include "console/screen_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "console/characters.h"
#include "tests/made_locale.h"

namespace {

// The length is passed to the constructor, so a zero byte would not end the copy early, and bytes
// past length, which earlier text may have left in the buffer, stay out of the comparison.
std::string held(const screen_text& screen) {
  return std::string(screen.bytes, static_cast<std::size_t>(screen.length));
}

// Reads from line_start instead of searching for the last line feed, so the tests also notice when
// that offset no longer matches the bytes, for instance after old lines were dropped.
std::string last_line(const screen_text& screen) {
  return std::string(screen.bytes + screen.line_start,
                     static_cast<std::size_t>(last_line_length(screen)));
}

TEST(ScreenText, KeepsTheTextWithoutControls) {
  static screen_text screen;
  clear_screen_text(screen, text_encoding::utf8);
  // BEL, ESC, tab and DEL must vanish, while the line feeds stay, the one at the very start
  // included.
  const std::string written = "\nPodaj nazwe: \aJa\x1B\tn\x7F\nPodaj wiek: ";
  add_screen_text(screen, written.data(), static_cast<int>(written.size()));
  EXPECT_EQ(held(screen), "\nPodaj nazwe: Jan\nPodaj wiek: ");
  EXPECT_EQ(last_line(screen), "Podaj wiek: ");
  add_screen_text(screen, "42", 2);
  // With the answer the last line has 14 bytes, "Podaj wiek: 42". Cutting it to 12 leaves the
  // prompt with its trailing space.
  cut_last_line(screen, 12);
  EXPECT_EQ(last_line(screen), "Podaj wiek: ");
  // A length beyond the line's end changes nothing: the line has 12 bytes, not 40.
  cut_last_line(screen, 40);
  EXPECT_EQ(last_line(screen), "Podaj wiek: ");
  clear_screen_text(screen, text_encoding::utf8);
  EXPECT_EQ(held(screen), "");
}

TEST(ScreenText, DropsTheOldestWholeLinesWhenFull) {
  // One static buffer serves all the cases, so each has to clear it first.
  static screen_text screen;
  // The texts are sized from the buffer itself, so the cases still sit on its edges if its size
  // changes.
  const int room = static_cast<int>(sizeof screen.bytes);
  // The sizes decide what goes. In the first case room - 9 and 9 bytes fill the buffer exactly. In
  // the second, room - 19 and 30 bytes are 11 too many, and the oldest line, 20 bytes with its
  // line feed, goes whole. In the third they are 17 too many: "first" frees only 6, so the next
  // line goes too. Several later cases are one byte over, which puts the cut after the first byte:
  // in UTF-8 the rest of a two-byte character goes with it, but a byte that belongs to no
  // character before it stays.
  struct case_ {
    const char* what;
    std::string before;  // added first
    std::string added;
    std::string kept;
    text_encoding encoding = text_encoding::utf8;
  } cases[] = {
      {"nothing dropped", std::string(room - 10, 'a') + "\n", "bcdefghij",
       std::string(room - 10, 'a') + "\nbcdefghij"},
      {"the oldest line dropped",
       std::string(19, 'f') + "\n" + std::string(room - 40, 'a') + "\n",
       std::string(30, 'b'),
       std::string(room - 40, 'a') + "\n" + std::string(30, 'b')},
      {"as many lines dropped as it takes",
       "first\n" + std::string(room - 20, 'a') + "\n", std::string(30, 'b'),
       std::string(30, 'b')},
      {"more than the room at once: its newest bytes", "old\n",
       "x\n" + std::string(room, 'c') + "\nnewest",
       std::string(room - 7, 'c') + "\nnewest"},
      {"a line longer than the room: its oldest whole characters",
       "\xC5\xBC\xC5\xBC", std::string(room - 3, 'd'),
       "\xC5\xBC" + std::string(room - 3, 'd')},
      {"more than the room at once, cut inside a character", "",
       "\xC5\xBC" + std::string(room - 1, 'd'), std::string(room - 1, 'd')},
      {"a byte of its own just after the cut", "\xA0\xA0",
       std::string(room - 1, 'd'), "\xA0" + std::string(room - 1, 'd')},
      {"a character written in two parts", "a\xC5", "\xBC", "a\xC5\xBC"},
      {"an 8-bit codeset: a letter just after the cut", "\xB1\xB1",
       std::string(room - 1, 'd'), "\xB1" + std::string(room - 1, 'd'),
       text_encoding::locale},
      {"an 8-bit codeset: more than the room at once", "",
       "\xB1\xB1" + std::string(room - 1, 'd'),
       "\xB1" + std::string(room - 1, 'd'), text_encoding::locale},
  };
  for (const case_& c : cases) {
    SCOPED_TRACE(c.what);
    // The encoding is given here and not to add_screen_text, so it holds for both adds that
    // follow.
    clear_screen_text(screen, c.encoding);
    // Two separate adds let a case fill the buffer first and overflow it with the second, or split
    // one character between them.
    add_screen_text(screen, c.before.data(), static_cast<int>(c.before.size()));
    add_screen_text(screen, c.added.data(), static_cast<int>(c.added.size()));
    EXPECT_EQ(held(screen), c.kept);
    // The expected last line is worked out from the expected text. Without a line feed it is the
    // whole text; with one at the very end it would be empty.
    std::string::size_type line_end = c.kept.rfind('\n');
    EXPECT_EQ(last_line(screen),
              c.kept.substr(line_end == std::string::npos ? 0 : line_end + 1));
  }
}

// In EUC-JP a character's lead and trail bytes share the values A1-FE: a
// cut falls inside a character, or between two, as counted from the start.
TEST(ScreenText, ACutFindsTheCharactersFromTheStart) {
  made_locale japanese("ja_JP", "EUC-JP");
  ASSERT_TRUE(japanese.made())
      << "localedef could not make " << japanese.name()
      << ": it needs the locale sources of glibc (Debian: locales)";
  std::string lacking = japanese.here_lacks_codeset();
  if (!lacking.empty())
    GTEST_SKIP() << lacking;
  // "Nihongo tesuto", six characters of two bytes.
  const std::string text = "\xC6\xFC\xCB\xDC\xB8\xEC\xA5\xC6\xA5\xB9\xA5\xC8";
  const int length = static_cast<int>(text.size());
  // The loop includes both ends, 0 and 12, where nothing is cut. An odd cut leaves one trail byte:
  // at 1 the rest starts FC CB, which could pass for a character by itself.
  for (int cut = 0; cut <= length; ++cut) {
    SCOPED_TRACE(cut);
    EXPECT_EQ(
        rest_of_cut_character(text.data(), cut, length, text_encoding::locale),
        cut % 2);
  }
  // The oldest character of a line longer than the room goes whole.
  static screen_text screen;
  const int room = static_cast<int>(sizeof screen.bytes);
  std::string line;
  // Whole copies of the text are added until the line has at least room bytes, so it may be a
  // little longer than the buffer.
  while (static_cast<int>(line.size()) < room)
    line += text;
  clear_screen_text(screen, text_encoding::locale);
  add_screen_text(screen, line.data(), static_cast<int>(line.size()));
  // When room is even, the first add leaves the buffer full and starting on a whole character.
  // This one byte then costs two, and room - 2 bytes remain before the "a".
  add_screen_text(screen, "a", 1);
  EXPECT_EQ(held(screen), line.substr(line.size() - room + 2) + "a");
}

TEST(ScreenText, WherePromptAndNameEnd) {
  // The prompt takes 13 columns, the first name with its space 7 and the second 5. In UTF-8 this
  // is 32 bytes, so counting bytes would give wrong places.
  const std::string line =
      "Podaj nazwe: Za\u017C\u00F3\u0142\u0107 "
      "g\u0119\u015Bl\u0105";  // 25 columns
  struct case_ {
    const char* what;
    std::string text;
    int width;
    text_encoding encoding;
    // Row and column count from 0, but column can equal the width: a text that just fills its row
    // leaves the cursor at the end of that row, not at the start of the next. At width 12 the 25
    // columns split into 12, 12 and 1, hence {2, 1}.
    cursor_place end;
  } cases[] = {
      {"fits", line, 26, text_encoding::utf8, {0, 25}},
      {"exactly as wide as the window", line, 25, text_encoding::utf8, {0, 25}},
      {"one column wider", line, 24, text_encoding::utf8, {1, 1}},
      {"wider than the window", line, 12, text_encoding::utf8, {2, 1}},
      {"the prompt exactly as wide",
       "Podaj nazwe: ",
       13,
       text_encoding::utf8,
       {0, 13}},
      {"width one", "abc", 1, text_encoding::utf8, {2, 1}},
      {"empty", "", 80, text_encoding::utf8, {0, 0}},
      {"a wide character that does not fit at the row's end",
       "abc\u65E5",
       4,
       text_encoding::utf8,
       {1, 2}},
      {"a wide character in a window of one column",
       "\u65E5\u65E5",
       1,
       text_encoding::utf8,
       {1, 1}},
      {"zero-width characters",
       "e\u0301\u200D",
       1,
       text_encoding::utf8,
       {0, 1}},
      {"a byte that starts no character",
       "a\xC5"
       "b",
       80,
       text_encoding::utf8,
       {0, 3}},
      // Each byte that starts no well-formed sequence is a character of its
      // own: from 0xA0 up a column, 0x80-0x9F none.
      {"an overlong form",
       "\xC0\x80\xE0\x80\x80",
       80,
       text_encoding::utf8,
       {0, 2}},
      {"a five-byte form",
       "\xF8\x88\x80\x80\x80",
       80,
       text_encoding::utf8,
       {0, 1}},
      {"an 8-bit codeset: a byte a column",
       "\xBF\xF3\xB3",
       2,
       text_encoding::locale,
       {1, 1}},
  };
  for (const case_& c : cases) {
    SCOPED_TRACE(c.what);
    cursor_place end = cursor_after_text(
        c.text.data(), static_cast<int>(c.text.size()), c.width, c.encoding);
    EXPECT_EQ(end.row, c.end.row);
    EXPECT_EQ(end.column, c.end.column);
    // A line takes one row more than the index of the row it ends on, so an empty line still takes
    // one, and so does a line exactly as wide as the window.
    EXPECT_EQ(rows_of_line(c.text.data(), static_cast<int>(c.text.size()),
                           c.width, c.encoding),
              c.end.row + 1);
  }
}

TEST(ScreenText, LastCharacter) {
  // Length is in bytes. Empty text gives 0, and a stray or unfinished sequence counts only its
  // last byte: after "a", E2 82 gives 1, not 2.
  struct case_ {
    std::string text;
    text_encoding encoding;
    int length;
  } cases[] = {
      {"", text_encoding::utf8, 0},
      {"ab ", text_encoding::utf8, 1},
      {"a\u0105", text_encoding::utf8, 2},
      {"a\u65E5", text_encoding::utf8, 3},
      {"\U0001F468", text_encoding::utf8, 4},
      {"a\xA0\xA0", text_encoding::utf8, 1},
      {"a\xE2\x82", text_encoding::utf8, 1},
      {"a\xB1", text_encoding::locale, 1},
  };
  for (const case_& c : cases)
    EXPECT_EQ(last_character_length(
                  c.text.data(), static_cast<int>(c.text.size()), c.encoding),
              c.length)
        << c.text;
}

// Jan's answers and the next name prompt, after the clear.
const std::string dialogue =
    "\nPodaj nazwe: Jan\nPodaj wiek: 1\nPodaj wysokosc: 1\n"
    "Czy dodac nowe dane? (y/n)? y\nPodaj nazwe: Za\u017C\u00F3\u0142\u0107 "
    "g\u0119\u015Bl\u0105";

TEST(ScreenText, LinesThatFitTheWindow) {
  static screen_text screen;
  clear_screen_text(screen, text_encoding::utf8);
  add_screen_text(screen, dialogue.data(), static_cast<int>(dialogue.size()));
  struct case_ {
    const char* what;
    // The rows for the last line are given, not measured from its text. At width 80 the five lines
    // before it take a row each, so with 2 for the last all need 7 rows. At width 16 they take 1,
    // 1, 1, 2 and 2, which with 3 makes 10.
    int width, rows, last_line_rows;
    std::string first_line;  // "" for the empty line after the clear
  } cases[] = {
      {"all fit", 80, 24, 2, ""},
      {"all fit exactly", 80, 7, 2, ""},
      {"the oldest line dropped", 80, 6, 2, "Podaj nazwe: Jan"},
      {"the rows the answer can reach kept", 80, 6, 3, "Podaj wiek: 1"},
      {"lines exactly as wide take one row", 16, 10, 3, ""},
      {"wrapped lines take more", 12, 10, 3, "Podaj wiek: 1"},
      {"the question wraps in a narrow window", 10, 9, 5,
       "Czy dodac nowe dane? (y/n)? y"},
      {"a window too small: the last line alone", 10, 2, 5,
       "Podaj nazwe: Za\u017C\u00F3\u0142\u0107 g\u0119\u015Bl\u0105"},
      {"width one", 1, 40, 20,
       "Podaj nazwe: Za\u017C\u00F3\u0142\u0107 g\u0119\u015Bl\u0105"},
  };
  for (const case_& c : cases) {
    SCOPED_TRACE(c.what);
    // The result is a byte offset into the held text. When even the last line needs more rows than
    // the window has, it is still the start of that line.
    int start = first_line_that_fits(screen, c.width, c.rows, c.last_line_rows);
    std::string shown = held(screen).substr(static_cast<std::size_t>(start));
    EXPECT_EQ(shown.substr(0, shown.find('\n')), c.first_line);
    // Comparing the first line alone would let an offset on a line's closing line feed pass for an
    // empty line.
    EXPECT_TRUE(start == 0 || screen.bytes[start - 1] == '\n');
  }
}

// A codeset of characters of several bytes, read by the C library as the
// locale's: UTF-8 stands in for EUC-JP or GB18030, which few machines have.
TEST(ScreenText, AMultibyteCodesetCountsWholeCharacters) {
  // The name is copied because a later setlocale call may overwrite the string it returned.
  std::string before = std::setlocale(LC_CTYPE, nullptr);
  // A failed setlocale leaves the locale as it was, so the skip has nothing to restore.
  if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr)
    GTEST_SKIP() << "no C.UTF-8 locale";
  const std::string text = "a\u65E5\u00F3";  // 4 columns
  cursor_place end = cursor_after_text(
      text.data(), static_cast<int>(text.size()), 80, text_encoding::locale);
  EXPECT_EQ(end.column, 4);
  end = cursor_after_text(text.data(), static_cast<int>(text.size()), 4,
                          text_encoding::locale);
  EXPECT_EQ(end.row, 0);
  EXPECT_EQ(end.column, 4);
  // Only the first 4 of the 6 bytes are passed, so the text ends with the three-byte wide
  // character.
  EXPECT_EQ(last_character_length(text.data(), 4, text_encoding::locale), 3);
  EXPECT_EQ(text_columns(text.data(), static_cast<int>(text.size()),
                         text_encoding::locale),
            4);
  // The locale belongs to the whole process, and other cases here expect text_encoding::locale to
  // take a byte as a character. The EXPECT checks above do not return on failure, so this line is
  // still reached.
  std::setlocale(LC_CTYPE, before.c_str());
}

}  // namespace
