// Typed sessions as a person sees them, in a real terminal emulator.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "tests/harness.h"
#include "tests/tmux_session.h"

namespace {

const std::string stepentry = program_path("stepentry");
const std::string steplist = program_path("steplist");

const std::string name_prompt = "Podaj nazwe: ";

// The line of the screen that the answer to the name prompt is on.
std::string name_line(tmux_session& session) {
  std::string screen = session.settled_screen();
  std::string::size_type start = screen.find("Podaj nazwe:");
  if (start == std::string::npos)
    return "(no name prompt) " + screen;
  return screen.substr(start, screen.find('\n', start) - start);
}

// A line as the screen shows it: what tmux captures holds the zero-width
// joiners it drew only at times, so they are left out on both sides, and
// blanks at the end of a line are not told apart from the empty rest of it.
std::string as_captured(std::string text) {
  const std::string joiner = "\u200D";
  for (std::string::size_type at;
       (at = text.find(joiner)) != std::string::npos;)
    text.erase(at, joiner.size());
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// Wine's console writes characters beyond U+FFFF to a terminal as U+FFFD,
// and loses track of the columns they take, so what the Windows programs
// show of them, and of the answer after them, cannot be checked there.
bool screen_shows_astral_characters() {
  const char* suffix = getenv("PEOPLE_PROGRAM_SUFFIX");
  return suffix == nullptr || std::string(suffix) != ".exe";
}

bool has_astral_characters(const std::string& text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0xF0)
      return true;
  return false;
}

TEST(Screen, TypedEntrySession) {
  temp_dir dir;
  tmux_session entry(stepentry, dir.path());
  ASSERT_TRUE(entry.wait_for("Podaj nazwe:"));
  struct step {
    const char* key;  // typed, or a tmux key name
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
TEST(Screen, NameLineShowsWhatWillBeStored) {
  struct key {
    std::string typed;  // empty for Backspace
    std::string stored;
  };
  const std::string back;
  struct name_case {
    const char* what;
    std::vector<key> keys;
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
        {back, ""}}},
      {"flag", {{"\U0001F1F5\U0001F1F1", "\U0001F1F5\U0001F1F1"}, {back, ""}}},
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
  };
  for (const name_case& c : cases) {
    SCOPED_TRACE(c.what);
    temp_dir dir;
    tmux_session entry(stepentry, dir.path());
    ASSERT_TRUE(entry.wait_for("Podaj nazwe:"));
    std::string stored;
    bool screen_checked = true;
    for (const key& k : c.keys) {
      if (k.typed.empty())
        entry.press("BSpace");
      else
        entry.type(k.typed);
      stored = k.stored;
      if (has_astral_characters(k.typed) && !screen_shows_astral_characters())
        screen_checked = false;
      if (!screen_checked)
        continue;
      EXPECT_EQ(as_captured(name_line(entry)),
                as_captured(name_prompt + stored))
          << "after " << (k.typed.empty() ? "Backspace" : k.typed);
      EXPECT_EQ(entry.cursor_x(), entry.cursor_after(name_prompt + stored))
          << "after " << (k.typed.empty() ? "Backspace" : k.typed);
    }
    entry.press("Enter");
    ASSERT_TRUE(entry.wait_for("Podaj wiek:"));
    entry.type("1");
    entry.press("Enter");
    ASSERT_TRUE(entry.wait_for("Podaj wysokosc:"));
    entry.type("1");
    entry.press("Enter");
    ASSERT_TRUE(entry.wait_for("(y/n)?"));
    entry.type("n");
    EXPECT_EQ(entry.wait_for_exit(), 0);
    EXPECT_EQ(read_file(dir.data_file()), record_bytes(stored, 1, 1.0));
  }
}

TEST(Screen, ListingWaitsForAKey) {
  temp_dir dir;
  write_file(dir.data_file(),
             record_bytes("Jan", 42, 1.8) + record_bytes("Ewa", 30, 1.65));
  tmux_session listing(steplist, dir.path());
  ASSERT_TRUE(listing.wait_for("Wysokosc: 1.65"));
  EXPECT_EQ(listing.settled_screen(),
            "\nNazwa: Jan\nWiek: 042\nWysokosc: 1.80\n\nNazwa: Ewa\nWiek: "
            "030\nWysokosc: 1.65\n");
  EXPECT_FALSE(listing.has_ended());
  listing.type("x");
  EXPECT_EQ(listing.wait_for_exit(), 0);
}

}  // namespace
