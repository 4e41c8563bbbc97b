// Sessions checked on the screen as a terminal draws it, so that they hold
// for any console that gets the text there, Wine's included.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/harness.h"

namespace {

const std::string stepentry = program_path("stepentry");
const std::string steplist = program_path("steplist");

TEST(Screen, DrawnScreenFollowsTheCursor) {
  EXPECT_EQ(drawn_screen("ab\r\ncd"), "ab\ncd\n");
  EXPECT_EQ(drawn_screen("junk\x1B[H\x1B[2J\r\nPodaj: Zo\xC5\xBC\b \be"),
            "\nPodaj: Zoe\n");
  EXPECT_EQ(drawn_screen("\x1B[?25lP\x1B[?25h\x1B[K\x1B[1Cx\x1B]0;title\a"),
            "P x\n");
  EXPECT_EQ(drawn_screen("abc\x1B[3;2Hz\x1B[1;2H\x1B[K"), "a\n\n z\n");
}

// Types one key and waits until the screen shows what it should.
void press(pty_program& program, const std::string& key,
           const std::string& then_drawn) {
  program.type(key);
  ASSERT_TRUE(program.wait_for_drawn(then_drawn))
      << drawn_screen(program.screen());
}

TEST(Screen, TypedEntrySession) {
  temp_dir dir;
  pty_program entry(stepentry, dir.path());
  ASSERT_TRUE(entry.wait_for_program_mode());
  ASSERT_TRUE(entry.wait_for_drawn("Podaj nazwe:"));
  press(entry, "Z", "Podaj nazwe: Z");
  press(entry, "o", "Podaj nazwe: Zo");
  press(entry, "\xC5\xBC", "Podaj nazwe: Zo\xC5\xBC");
  press(entry, "\x7F", "Podaj nazwe: Zo\n");
  press(entry, "e", "Podaj nazwe: Zoe");
  entry.type("\x1B[D");
  press(entry, "\r", "Podaj wiek:");
  press(entry, "4", "Podaj wiek: 4");
  press(entry, "2", "Podaj wiek: 42");
  press(entry, "\r", "Podaj wysokosc:");
  for (const char* typed : {"1", "1.", "1.8"})
    press(entry, std::string(1, typed[std::strlen(typed) - 1]),
          std::string("Podaj wysokosc: ") + typed);
  press(entry, "\r", "Czy dodac nowe dane? (y/n)?");
  entry.type("n");
  EXPECT_TRUE(exited_with(entry.wait_for_exit(), 0));
  EXPECT_EQ(drawn_screen(entry.screen()),
            "\nPodaj nazwe: Zoe\nPodaj wiek: 42\nPodaj wysokosc: 1.8\n"
            "Czy dodac nowe dane? (y/n)? n\n");
  EXPECT_EQ(read_file(dir.data_file()), record_bytes("Zoe", 42, 1.8));
}

TEST(Screen, ListingWaitsForAKey) {
  temp_dir dir;
  write_file(dir.data_file(),
             record_bytes("Jan", 42, 1.8) + record_bytes("Ewa", 30, 1.65));
  pty_program listing(steplist, dir.path());
  ASSERT_TRUE(listing.wait_for_program_mode());
  ASSERT_TRUE(listing.wait_for_drawn("Wysokosc: 1.65"));
  ASSERT_TRUE(listing.wait_until_waiting_for_key());
  listing.type("x");
  EXPECT_TRUE(exited_with(listing.wait_for_exit(), 0));
  EXPECT_EQ(drawn_screen(listing.screen()),
            "\nNazwa: Jan\nWiek: 042\nWysokosc: 1.80\n\nNazwa: Ewa\nWiek: "
            "030\nWysokosc: 1.65\n");
}

}  // namespace
