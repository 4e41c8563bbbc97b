// Names in the encoding of the locale, and on Windows in the code page of
// text files.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "tests/harness.h"
#include "tests/made_locale.h"

namespace {

const std::string stepentry = program_path("stepentry");
const std::string steplist = program_path("steplist");
const std::string bulklist = program_path("bulklist");

const std::string jozef_latin2 = "J\xF3zef";  // the same bytes in CP1250

// A UTF-8 locale for the programs that the test starts, set with LC_ALL.
class utf8_locale {
 public:
  utf8_locale() {
    setenv("LC_ALL", "C.UTF-8", 1);
  }
  ~utf8_locale() {
    unsetenv("LC_ALL");
  }
  utf8_locale(const utf8_locale&) = delete;
  utf8_locale& operator=(const utf8_locale&) = delete;
};

// Types the bytes one at a time, as an 8-bit terminal sends them.
void type_bytes(pty_program& program, const std::string& bytes) {
  for (char c : bytes)
    program.type(std::string(1, c));
}

TEST(Locale, EightBitLettersAreKeptTypedAndPiped) {
  made_locale polish("pl_PL", "ISO-8859-2");
  ASSERT_TRUE(polish.made())
      << "localedef could not make " << polish.name()
      << ": it needs the locale sources of glibc (Debian: locales)";
  std::string lacking = polish.programs_lack_codeset();
  if (!lacking.empty())
    GTEST_SKIP() << lacking;
  {
    SCOPED_TRACE("typed, with a Backspace over the o with acute");
    temp_dir dir;
    pty_program program(stepentry, dir.path(), "xterm", polish.name());
    ASSERT_TRUE(program.wait_for("Podaj nazwe: "));
    type_bytes(program, "J\xF3\x7F\xF3zef");
    ASSERT_TRUE(program.wait_for("zef"));
    program.type("\r");
    finish_person(program, "1", "1", "n");
    EXPECT_TRUE(exited_with(program.wait_for_exit(), 0));
    // Each letter is shown as its one byte, and the Backspace takes one
    // off.
    std::string line =
        answer_shown(program.text(), "Podaj nazwe: ", "\nPodaj wiek: ");
    EXPECT_TRUE(line.starts_with("J\xF3")) << line;
    EXPECT_TRUE(line.ends_with("J\xF3zef")) << line;
    EXPECT_EQ(read_file(dir.data_file()), record_bytes(jozef_latin2, 1, 1.0));
  }
  {
    SCOPED_TRACE("piped, and listed back");
    temp_dir dir;
    run_result entry =
        run_piped(stepentry, dir.path(), jozef_latin2 + "\n1\n1\nn\n");
    EXPECT_TRUE(exited_with(entry.status, 0));
    EXPECT_EQ(read_file(dir.data_file()), record_bytes(jozef_latin2, 1, 1.0));
    EXPECT_EQ(listing_of(steplist, read_file(dir.data_file())),
              shown(jozef_latin2, "001", "1.00"));
  }
}

// The bytes an 8-bit locale classes as controls, 0x80-0x9F in ISO-8859-2,
// are shown as "?"; its letters are shown as they are.
TEST(Locale, EightBitListingShowsTheLocaleControlsAsQuestionMarks) {
  made_locale polish("pl_PL", "ISO-8859-2");
  ASSERT_TRUE(polish.made())
      << "localedef could not make " << polish.name()
      << ": it needs the locale sources of glibc (Debian: locales)";
  std::string lacking = polish.programs_lack_codeset();
  if (!lacking.empty())
    GTEST_SKIP() << lacking;
  const std::string file = record_bytes(
      "\xB1"
      "ba\x9B"
      "31m\xC2\x9B\x85\xA0\x1B",
      1, 1.0);
  for (const std::string& program : {steplist, bulklist}) {
    SCOPED_TRACE(program);
    EXPECT_EQ(listing_of(program, file), shown("\xB1"
                                               "ba?31m\xC2??\xA0?",
                                               "001", "1.00"));
  }
}

// In a UTF-8 locale a name is read by one rule, typed and piped alike: a
// well-formed sequence is a character, every other byte one of its own,
// kept from 0xA0 up, dropped as a C1 control from 0x80 to 0x9F. The name
// is stored as the listing then shows it.
TEST(Locale, Utf8NamesAreStoredAsTheListingShowsThem) {
  struct name_case {
    const char* what;
    std::string keys;
    std::string stored;
  };
  const name_case cases[] = {
      {"an overlong three-byte form", "\xE0\x80\x80", "\xE0"},
      {"an overlong NUL", "\xC0\x80", "\xC0"},
      {"a lone CSI byte",
       "J\x9B"
       "an",
       "Jan"},
      {"ISO-8859-2 text", jozef_latin2, jozef_latin2},
  };
  const utf8_locale utf8;
  for (const name_case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = record_bytes(c.stored, 1, 1.0);
    {
      SCOPED_TRACE("piped, and listed back");
      temp_dir dir;
      run_result entry =
          run_piped(stepentry, dir.path(), c.keys + "\n1\n1\nn\n");
      EXPECT_TRUE(exited_with(entry.status, 0));
      EXPECT_EQ(read_file(dir.data_file()), file);
      EXPECT_EQ(listing_of(steplist, read_file(dir.data_file())),
                shown(c.stored, "001", "1.00"));
    }
    {
      SCOPED_TRACE("typed");
      temp_dir dir;
      pty_program program(stepentry, dir.path(), "xterm", "C.UTF-8");
      ASSERT_TRUE(program.wait_for("Podaj nazwe: "));
      type_bytes(program, c.keys);
      program.type("\r");
      finish_person(program, "1", "1", "n");
      EXPECT_TRUE(exited_with(program.wait_for_exit(), 0));
      EXPECT_NE(
          program.text().find("Podaj nazwe: " + c.stored + "\nPodaj wiek: "),
          std::string::npos)
          << program.text();
      EXPECT_EQ(read_file(dir.data_file()), file);
    }
  }
}

TEST(Locale, TheCLocaleReadsUtf8) {
  temp_dir dir;
  pty_program program(stepentry, dir.path(), "xterm", "C");
  ASSERT_TRUE(program.wait_for("Podaj nazwe: "));
  type_bytes(program, "Zo");
  program.type("\xC5\xBC");
  program.type("\x7F");
  program.type("\xC5\xBC");
  ASSERT_TRUE(program.wait_until_waiting_for_key());
  program.type("\r");
  finish_person(program, "1", "1", "n");
  EXPECT_TRUE(exited_with(program.wait_for_exit(), 0));
  // Backspace takes the two bytes of the letter off as one.
  std::string line =
      answer_shown(program.text(), "Podaj nazwe: ", "\nPodaj wiek: ");
  EXPECT_TRUE(line.starts_with("Zo\xC5\xBC")) << line;
  EXPECT_TRUE(line.ends_with("Zo\xC5\xBC")) << line;
  EXPECT_EQ(read_file(dir.data_file()), record_bytes("Zo\xC5\xBC", 1, 1.0));
}

// A pipe on Windows brings text in the ANSI code page (CP1250 on a Polish
// system) unless it is UTF-8; the file always gets UTF-8.
TEST(ThroughPipes, CodePageTextIsStoredAsUtf8OnWindows) {
  const char* suffix = getenv("PEOPLE_PROGRAM_SUFFIX");
  if (suffix == nullptr || std::string(suffix) != ".exe")
    GTEST_SKIP() << "only the Windows programs read code pages";
  temp_dir dir;
  run_result entry = run_piped(
      stepentry, dir.path(), jozef_latin2 + "\n1\n1\ny\nZo\xC5\xBC\n2\n2\nn\n");
  EXPECT_TRUE(exited_with(entry.status, 0));
  EXPECT_EQ(read_file(dir.data_file()), record_bytes("J\xC3\xB3zef", 1, 1.0) +
                                            record_bytes("Zo\xC5\xBC", 2, 2.0));
}

// A name line far longer than an answer, in UTF-8 all through: what is
// kept of it is the UTF-8 it came in, cut at a whole character, on Windows
// too, where a line that is not UTF-8 is read in the ANSI code page.
TEST(ThroughPipes, LongUtf8NameLineKeepsItsFirstWholeCharacters) {
  std::string name;
  for (int i = 0; i < 86; ++i)
    name += "\xE6\x97\xA5";  // 日
  ASSERT_EQ(name.size(), 258u);
  temp_dir dir;
  run_result entry = run_piped(stepentry, dir.path(), name + "\n1\n1\nn\n");
  EXPECT_TRUE(exited_with(entry.status, 0));
  EXPECT_EQ(read_file(dir.data_file()),
            record_bytes(name.substr(0, 18), 1, 1.0));
}

}  // namespace
