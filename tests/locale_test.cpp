// Names in the encoding of the locale, and on Windows in the code page of
// text files.
#include <gtest/gtest.h>
#include <locale.h>
#include <stdlib.h>

#include <string>

#include "tests/harness.h"

namespace {

const std::string stepentry = program_path("stepentry");
const std::string steplist = program_path("steplist");

const std::string polish_8bit = "pl_PL.ISO-8859-2";
const std::string jozef_latin2 = "J\xF3zef";  // the same bytes in CP1250

// Sets LC_ALL for the programs that the test starts.
class locale_setting {
 public:
  explicit locale_setting(const std::string& name) {
    setenv("LC_ALL", name.c_str(), 1);
  }
  ~locale_setting() {
    unsetenv("LC_ALL");
  }
};

bool locale_exists(const std::string& name) {
  bool exists = setlocale(LC_CTYPE, name.c_str()) != nullptr;
  setlocale(LC_CTYPE, "C");
  return exists;
}

// Types the bytes one at a time, as an 8-bit terminal sends them.
void type_bytes(pty_program& program, const std::string& bytes) {
  for (char c : bytes)
    program.type(std::string(1, c));
}

TEST(Locale, EightBitLettersAreKeptTypedAndPiped) {
  ASSERT_TRUE(locale_exists(polish_8bit))
      << "needs the locale: localedef -i pl_PL -f ISO-8859-2 " << polish_8bit;
  locale_setting polish(polish_8bit);
  {
    SCOPED_TRACE("typed, with a Backspace over the o with acute");
    temp_dir dir;
    pty_program program(stepentry, dir.path(), "xterm", polish_8bit);
    ASSERT_TRUE(program.wait_for("Podaj nazwe: "));
    type_bytes(program, "J\xF3\x7F\xF3zef");
    ASSERT_TRUE(program.wait_for("zef"));
    program.type("\r");
    finish_person(program, "1", "1", "n");
    EXPECT_TRUE(exited_with(program.wait_for_exit(), 0));
    EXPECT_NE(program.screen().find(answer_start + "J\xF3" + answer_again +
                                    "J\xF3zef"),
              std::string::npos)
        << program.screen();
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

TEST(Locale, TheCLocaleReadsUtf8) {
  temp_dir dir;
  pty_program program(stepentry, dir.path(), "xterm", "C");
  ASSERT_TRUE(program.wait_for("Podaj nazwe: "));
  type_bytes(program, "Zo");
  program.type("\xC5\xBC");
  program.type("\x7F");
  program.type("\xC5\xBC");
  ASSERT_TRUE(program.wait_for(answer_again + "Zo\xC5\xBC"));
  program.type("\r");
  finish_person(program, "1", "1", "n");
  EXPECT_TRUE(exited_with(program.wait_for_exit(), 0));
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

}  // namespace
