// stepentry driven as a person drives it: typed at a terminal, and fed
// through pipes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "tests/harness.h"

namespace {

const std::string stepentry = program_path("stepentry");

TEST(StepEntryAtTerminal, TwoPeopleTypedKeyByKey) {
  temp_dir dir;
  pty_program program(stepentry, dir.path());
  ASSERT_TRUE(program.wait_for_program_mode());
  enter_person(program, "Jan", "42", "1.8", "y");
  enter_person(program, "Ewa", "30", "1.65", "n");
  int status = program.wait_for_exit();

  EXPECT_TRUE(exited_with(status, 0)) << status;
  EXPECT_TRUE(program.received().starts_with(paste_marks_on + clear_screen))
      << program.received();
  EXPECT_EQ(paste_mark_requests(program.received()), "hl");
  EXPECT_EQ(program.text(),
            "\nPodaj nazwe: Jan\nPodaj wiek: 42\nPodaj wysokosc: 1.8"
            "\nCzy dodac nowe dane? (y/n)? y"
            "\nPodaj nazwe: Ewa\nPodaj wiek: 30\nPodaj wysokosc: 1.65"
            "\nCzy dodac nowe dane? (y/n)? n\n");
  EXPECT_EQ(read_file(dir.data_file()),
            record_bytes("Jan", 42, 1.8) + record_bytes("Ewa", 30, 1.65));
  EXPECT_TRUE(
      same_settings(program.settings_at_exit(), program.original_settings()));
}

struct editing_case {
  const char* what;
  std::string keys;  // typed at the name prompt, before Enter
  std::string name;  // as stored, and as the name line shows it last
  // Where set, a joiner is only ever shown with this after it.
  std::string joined;
};

// Whether every joiner in text has joined after it.
bool joiners_followed_by(const std::string& text, const std::string& joined) {
  const std::string joiner = "\u200D";
  for (auto at = text.find(joiner); at != std::string::npos;
       at = text.find(joiner, at + 1)) {
    if (text.compare(at + joiner.size(), joined.size(), joined) != 0)
      return false;
  }
  return true;
}

TEST(StepEntryAtTerminal, EditingTheName) {
  const editing_case cases[] = {
      {"backspace over a two-byte character",
       "Zo\xC5\xBC\x7F"
       "e",
       "Zoe", ""},
      {"arrows leave no trace", "Ja\x1B[D\x1B[C\x1B[An", "Jan", ""},
      {"the twenty-first character is refused", "abcdefghijklmnopqrstu",
       "abcdefghijklmnopqrst", ""},
      // The screen never shows a joiner at the end, and the stored name
      // does not end in one either.
      {"a joiner left by a refused emoji is not stored",
       "abcd\U0001F468\u200D\U0001F469\u200D\U0001F467",
       "abcd\U0001F468\u200D\U0001F469", "\U0001F469"},
  };
  for (const editing_case& c : cases) {
    SCOPED_TRACE(c.what);
    temp_dir dir;
    pty_program program(stepentry, dir.path());
    ASSERT_TRUE(program.wait_for_program_mode());
    ASSERT_TRUE(program.wait_for("Podaj nazwe: "));
    type_keys(program, c.keys);
    program.type("\r");
    finish_person(program, "1", "1", "n");
    EXPECT_TRUE(exited_with(program.wait_for_exit(), 0));
    std::string line =
        answer_shown(program.text(), "Podaj nazwe: ", "\nPodaj wiek: ");
    EXPECT_TRUE(line.ends_with(c.name)) << line;
    if (!c.joined.empty()) {
      EXPECT_TRUE(joiners_followed_by(line, c.joined)) << line;
    }
    // The keys' escape sequences are not echoed back to the terminal.
    for (auto at = c.keys.find('\x1B'); at != std::string::npos;
         at = c.keys.find('\x1B', at + 1))
      EXPECT_EQ(program.received().find(c.keys.substr(at, 3)),
                std::string::npos)
          << program.received();
    EXPECT_EQ(read_file(dir.data_file()), record_bytes(c.name, 1, 1.0));
  }
}

// A dumb terminal takes no cursor controls: Backspace goes back by the
// width Unicode gives the character.
TEST(StepEntryAtTerminal, DumbTerminalBackspacesByUnicodeWidth) {
  temp_dir dir;
  pty_program program(stepentry, dir.path(), "dumb");
  ASSERT_TRUE(program.wait_for_program_mode());
  ASSERT_TRUE(program.wait_for("Podaj nazwe: "));
  program.type("\xE6\x97\xA5");  // a wide character
  program.type("e");
  program.type("\xCC\x81");  // a combining accent, joined to the e
  program.type("\x7F");
  program.type("\x7F");
  program.type("x\r");
  finish_person(program, "1", "1", "n");
  EXPECT_TRUE(exited_with(program.wait_for_exit(), 0));
  EXPECT_NE(program.received().find("Podaj nazwe: \xE6\x97\xA5"
                                    "e\xCC\x81\b \b"
                                    "\b \b\b \bx\r\nPodaj wiek: "),
            std::string::npos)
      << program.received();
  EXPECT_EQ(program.received().find('\x1B'), std::string::npos)
      << program.received();
  EXPECT_EQ(read_file(dir.data_file()), record_bytes("x", 1, 1.0));
}

// When the window changes size, the program draws again at once what it
// wrote since the clear, as much as fits, the answer being typed last; a
// key typed meanwhile follows it. The same while it waits for a single key.
// The terminal is never asked where its cursor is. How the window then
// looks is for the screen tests in real terminals.
TEST(StepEntryAtTerminal, ResizeDrawsTheScreenAgainAtOnce) {
  temp_dir dir;
  pty_program program(stepentry, dir.path());
  ASSERT_TRUE(program.wait_for_program_mode());
  enter_person(program, "Jan", "42", "1.8", "y");
  ASSERT_TRUE(program.wait_for("Podaj nazwe: "));
  ASSERT_TRUE(program.type_echoed("abcd"));
  const std::string jan =
      "\nPodaj nazwe: Jan\nPodaj wiek: 42\nPodaj wysokosc: 1.8"
      "\nCzy dodac nowe dane? (y/n)? y";
  program.resize(40, 24);
  program.type("x");
  ASSERT_TRUE(program.wait_for(jan + "\nPodaj nazwe: abcdx")) << program.text();
  // The answer is shown again without the x.
  program.type("\x7F");
  ASSERT_TRUE(program.wait_for("abcd")) << program.text();
  // Three rows in 30 columns: the question above and the name's two, the
  // oldest lines left out.
  const std::string fits = "Czy dodac nowe dane? (y/n)? y\nPodaj nazwe: abcd";
  std::string::size_type before = program.text().size();
  program.resize(30, 3);
  ASSERT_TRUE(program.wait_for(fits)) << program.text();
  EXPECT_EQ(program.text().substr(before), fits);
  program.type("\r");
  finish_person(program, "1", "1", "");
  program.resize(30, 24);
  ASSERT_TRUE(program.wait_for(jan + "\nPodaj nazwe: abcd\nPodaj wiek: 1"
                                     "\nPodaj wysokosc: 1"
                                     "\nCzy dodac nowe dane? (y/n)? "))
      << program.text();
  program.type("n");
  EXPECT_TRUE(exited_with(program.wait_for_exit(), 0));
  EXPECT_EQ(program.received().find("\x1B[6n"), std::string::npos);
  EXPECT_EQ(read_file(dir.data_file()),
            record_bytes("Jan", 42, 1.8) + record_bytes("abcd", 1, 1.0));
}

TEST(StepEntryAtTerminal, CtrlCRestoresTheTerminalAndKeepsFinishedPeople) {
  temp_dir dir;
  pty_program program(stepentry, dir.path());
  ASSERT_TRUE(program.wait_for_program_mode());
  enter_person(program, "Jan", "42", "1.8", "y");
  ASSERT_TRUE(program.wait_for("Podaj nazwe: "));
  ASSERT_TRUE(program.type_echoed("Ew"));
  program.type("\x03");
  int status = program.wait_for_exit();

  EXPECT_TRUE(killed_by(status, SIGINT)) << status;
  EXPECT_EQ(paste_mark_requests(program.received()), "hl");
  EXPECT_TRUE(
      same_settings(program.settings_at_exit(), program.original_settings()))
      << describe_settings(program.settings_at_exit()) << " instead of "
      << describe_settings(program.original_settings());
  EXPECT_EQ(read_file(dir.data_file()), record_bytes("Jan", 42, 1.8));
}

TEST(StepEntryAtTerminal, TerminatingSignalsRestoreTheTerminal) {
  for (int signal_number : {SIGTERM, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(signal_number);
    temp_dir dir;
    pty_program program(stepentry, dir.path());
    ASSERT_TRUE(program.wait_for_program_mode());
    ASSERT_TRUE(program.wait_for("Podaj nazwe: "));
    ASSERT_TRUE(program.type_echoed("Ew"));
    kill(program.pid(), signal_number);
    EXPECT_TRUE(killed_by(program.wait_for_exit(), signal_number));
    EXPECT_EQ(paste_mark_requests(program.received()), "hl");
    EXPECT_TRUE(
        same_settings(program.settings_at_exit(), program.original_settings()));
    EXPECT_EQ(read_file(dir.data_file()), "");
  }
}

TEST(StepEntryAtTerminal, CtrlZThenContinueKeepsTheAnswerSoFar) {
  temp_dir dir;
  pty_program program(stepentry, dir.path());
  ASSERT_TRUE(program.wait_for_program_mode());
  ASSERT_TRUE(program.wait_for("Podaj nazwe: "));
  ASSERT_TRUE(program.type_echoed("Ja"));
  program.type("\x1A");
  ASSERT_TRUE(program.wait_until_stopped());
  // While it is stopped, the shell has the terminal as it was.
  EXPECT_TRUE(
      same_settings(program.current_settings(), program.original_settings()));

  program.resume();
  ASSERT_TRUE(program.wait_for_program_mode());
  // The shell has written on the screen meanwhile: the program's lines are
  // drawn again over it (FromBash.CtrlZThenFgDrawsTheScreenAgain shows
  // them), with the prompt and the kept text.
  ASSERT_TRUE(program.wait_for("\nPodaj nazwe: Ja")) << program.text();
  ASSERT_TRUE(program.type_echoed("n"));
  program.type("\r");
  // Stopped before anything is typed: the prompt alone comes back.
  ASSERT_TRUE(program.wait_for("Podaj wiek: "));
  program.type("\x1A");
  ASSERT_TRUE(program.wait_until_stopped());
  program.resume();
  ASSERT_TRUE(program.wait_for("\nPodaj nazwe: Jan\nPodaj wiek: "))
      << program.text();
  ASSERT_TRUE(program.wait_until_waiting_for_key());
  ASSERT_TRUE(program.type_echoed("42"));
  program.type("\r");
  ASSERT_TRUE(program.wait_for("Podaj wysokosc: "));
  ASSERT_TRUE(program.type_echoed("1.8"));
  program.type("\r");
  // And while the program waits for a single key.
  ASSERT_TRUE(program.wait_for("(y/n)? "));
  program.type("\x1A");
  ASSERT_TRUE(program.wait_until_stopped());
  program.resume();
  ASSERT_TRUE(
      program.wait_for("\nPodaj nazwe: Jan\nPodaj wiek: 42"
                       "\nPodaj wysokosc: 1.8"
                       "\nCzy dodac nowe dane? (y/n)? "))
      << program.text();
  program.type("n");

  EXPECT_TRUE(exited_with(program.wait_for_exit(), 0));
  EXPECT_EQ(read_file(dir.data_file()), record_bytes("Jan", 42, 1.8));
  EXPECT_TRUE(
      same_settings(program.settings_at_exit(), program.original_settings()));
  // Taken back at each stop and asked for again at each continue.
  EXPECT_EQ(paste_mark_requests(program.received()), "hlhlhlhl");
}

// Where the screen is not the terminal, it is not asked to mark pastes, and
// what is pasted comes as keys.
TEST(StepEntryAtTerminal, OutputElsewhereAsksForNoPasteMarks) {
  temp_dir dir;
  std::string output = dir.file("dialogue.txt");
  pty_options options;
  options.output = open(output.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(options.output, 0);
  pty_program program(stepentry, dir.path(), options);
  close(options.output);
  ASSERT_TRUE(program.wait_for_program_mode());
  program.type("Jan\r42\r1.8\rn");
  EXPECT_TRUE(exited_with(program.wait_for_exit(), 0));
  EXPECT_EQ(read_file(dir.data_file()), record_bytes("Jan", 42, 1.8));
  EXPECT_EQ(read_file(output).find('\x1B'), std::string::npos);
  EXPECT_EQ(program.received().find('\x1B'), std::string::npos);
}

struct piped_case {
  const char* what;
  std::string input;
  int people_asked;
  std::string file;
};

TEST(StepEntryThroughPipes, Sessions) {
  const piped_case cases[] = {
      {"two people", "Jan\n42\n1.8\ny\nEwa\n30\n1.65\nn\n", 2,
       record_bytes("Jan", 42, 1.8) + record_bytes("Ewa", 30, 1.65)},
      {"a shorter name after a longer one",
       "Aleksandra\n30\n1.7\ny\nJan\n42\n1.8\nn\n", 2,
       record_bytes("Aleksandra", 30, 1.7) + record_bytes("Jan", 42, 1.8)},
      {"an over-long line and CR LF line ends",
       "abcdefghijklmnopqrstuvwxyz\r\n42\r\n1.8\r\nn\r\n", 1,
       record_bytes("abcdefghijklmnopqrst", 42, 1.8)},
      {"control bytes before a name take no room",
       std::string(290, '\t') + "Jan\n42\n1.8\nn\n", 1,
       record_bytes("Jan", 42, 1.8)},
      {"conversions", "Ola\n-5\n1,85\nn\n", 1, record_bytes("Ola", -5, 1.85)},
      {"an uppercase Y stops", "Jan\n42\n1.8\nY\nEwa\n30\n1.65\nn\n", 1,
       record_bytes("Jan", 42, 1.8)},
      {"an empty answer stops", "Jan\n42\n1.8\n\nEwa\n", 1,
       record_bytes("Jan", 42, 1.8)},
      {"a space stops", "Jan\n42\n1.8\n y\n", 1, record_bytes("Jan", 42, 1.8)},
      {"input ends in the middle of a person", "Jan\n42\n1.8\ny\nEwa\n30\n", 2,
       record_bytes("Jan", 42, 1.8) + record_bytes("Ewa", 30, 0.0)},
  };
  for (const piped_case& c : cases) {
    SCOPED_TRACE(c.what);
    temp_dir dir;
    run_result result = run_piped(stepentry, dir.path(), c.input);
    EXPECT_TRUE(exited_with(result.status, 0)) << result.status;
    EXPECT_EQ(result.output, piped_dialogue(c.people_asked));
    EXPECT_EQ(read_file(dir.data_file()), c.file);
  }
}

// Output to a pipe gathers while the next answer is already in the input,
// and each question waiting for one that is not reaches the pipe before the
// program waits for it.
TEST(StepEntryThroughPipes, EachQuestionAnAnswerAwaitsIsWrittenFirst) {
  temp_dir dir;
  piped_program program(stepentry, dir.path());
  std::string dialogue = program.read_until("\nPodaj nazwe: ");
  program.feed("Jan\n");
  dialogue += program.read_until("\nPodaj wiek: ");
  program.feed("42\n1.8\n");
  dialogue += program.read_until("\nCzy dodac nowe dane? (y/n)? ");
  EXPECT_EQ(dialogue, piped_dialogue(1));
  program.feed("n\n");
  run_result rest = program.finish();
  EXPECT_TRUE(exited_with(rest.status, 0)) << rest.status;
  EXPECT_EQ(rest.output, "");
  EXPECT_EQ(read_file(dir.data_file()), record_bytes("Jan", 42, 1.8));
}

TEST(StepEntryThroughPipes, KilledRunKeepsEveryFinishedPerson) {
  temp_dir dir;
  piped_program program(stepentry, dir.path());
  program.feed("Jan\n42\n1.8\ny\nEwa\n30\n1.65\ny\nOla\n");
  ASSERT_TRUE(wait_for_file_size(dir.data_file(), 80));
  int status = program.kill_and_wait(SIGKILL);
  EXPECT_TRUE(killed_by(status, SIGKILL)) << status;
  EXPECT_EQ(read_file(dir.data_file()),
            record_bytes("Jan", 42, 1.8) + record_bytes("Ewa", 30, 1.65));
}

}  // namespace
