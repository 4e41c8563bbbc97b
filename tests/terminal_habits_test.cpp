// The entry programs at a terminal, as people use one: a window closed in
// the middle of a run, keys typed or pasted ahead, Enter after the y, and
// the terminal's own keys for erasing and for the end of input.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "tests/harness.h"

namespace {

const std::string stepentry = program_path("stepentry");
const std::string bulkentry = program_path("bulkentry");

const std::string jan = record_bytes("Jan", 42, 1.8);
const std::string ewa = record_bytes("Ewa", 30, 1.65);

// What each entry program leaves in the file, for stepentry and bulkentry.
struct per_program {
  std::string step;
  std::string bulk;
};

const std::string& for_program(const per_program& files,
                               const std::string& program) {
  return program == stepentry ? files.step : files.bulk;
}

// Where the terminal goes away: after Jan has been entered and y pressed,
// and what is typed for the next person before that.
struct place {
  const char* what;
  std::string typed;   // each key read before the next
  std::string prompt;  // then on the screen, where the keys do not show
  per_program files;
};

const place hang_up_places[] = {
    {"a name half typed", "Ew", "", {jan, ""}},
    {"the next name prompt, empty", "", "Podaj nazwe: ", {jan, ""}},
    {"the age prompt", "Ewa\r", "Podaj wiek: ", {jan, ""}},
    {"the question whether to add more",
     "Ewa\r30\r1.65\r",
     "(y/n)? ",
     {jan + ewa, ""}},
};

// The terminal's session leader ignores SIGHUP and passes none on, as bash
// does until it gets round to it: the program learns that the terminal is
// gone only from its reads.
TEST(EntryAtTerminal, TerminalThatHangsUpEndsTheRunAsSighupDoes) {
  for (const std::string& name : {stepentry, bulkentry}) {
    for (const place& p : hang_up_places) {
      SCOPED_TRACE(name + ": " + p.what);
      temp_dir dir;
      pty_program program(name, dir.path());
      ASSERT_TRUE(program.wait_for_program_mode());
      enter_person(program, "Jan", "42", "1.8", "y");
      for (char key : p.typed) {
        if (key == '\r') {
          program.type("\r");
        } else {
          ASSERT_TRUE(program.type_echoed(std::string(1, key)));
        }
      }
      if (!p.prompt.empty()) {
        ASSERT_TRUE(program.wait_for(p.prompt));
      }
      ASSERT_TRUE(program.wait_until_waiting_for_key());
      program.hang_up();
      int status = program.wait_for_exit();
      EXPECT_TRUE(killed_by(status, SIGHUP)) << status;
      EXPECT_EQ(read_file(dir.data_file()), for_program(p.files, name));
    }
  }
}

// A way out of the program with keys typed ahead that it never read: in one
// piece with the key that ends the run, or while it was stopped and did not
// read.
enum class waiting_at {
  failure_message,  // a directory named fwrite.bin is in the way
  question,         // whether to add more, after Jan
  name,             // of the next person, "Ew" typed
};

struct way_out {
  const char* what;
  waiting_at where;
  std::string keys;  // written at once, the program waiting
  int sent;          // a signal sent while the keys wait, or 0
  bool (*ends)(int status);
  per_program files;
};

bool exited_with_0(int status) {
  return exited_with(status, 0);
}
bool exited_with_1(int status) {
  return exited_with(status, 1);
}
bool killed_by_sigint(int status) {
  return killed_by(status, SIGINT);
}
bool killed_by_sigquit(int status) {
  return killed_by(status, SIGQUIT);
}
bool killed_by_sigterm(int status) {
  return killed_by(status, SIGTERM);
}
bool killed_by_sighup(int status) {
  return killed_by(status, SIGHUP);
}

TEST(EntryAtTerminal, NothingTypedAheadIsLeftForTheShell) {
  const std::string shell_line = "touch PWNED\r";
  const per_program jan_kept = {jan, ""};
  const way_out ways[] = {
      {"the answer nie",
       waiting_at::question,
       "nie\r" + shell_line,
       0,
       exited_with_0,
       {jan, jan}},
      {"a key for the failure message",
       waiting_at::failure_message,
       "x\r" + shell_line,
       0,
       exited_with_1,
       {}},
      {"Ctrl+C", waiting_at::name, "\x03" + shell_line, 0, killed_by_sigint,
       jan_kept},
      {"Ctrl+\\", waiting_at::name, "\x1C" + shell_line, 0, killed_by_sigquit,
       jan_kept},
      {"SIGTERM", waiting_at::name, shell_line, SIGTERM, killed_by_sigterm,
       jan_kept},
      {"SIGHUP", waiting_at::name, shell_line, SIGHUP, killed_by_sighup,
       jan_kept},
  };
  for (const std::string& name : {stepentry, bulkentry}) {
    for (const way_out& w : ways) {
      SCOPED_TRACE(name + ": " + w.what);
      temp_dir dir;
      bool failing = w.where == waiting_at::failure_message;
      if (failing) {
        ASSERT_EQ(mkdir(dir.data_file().c_str(), 0755), 0);
      }
      pty_program program(name, dir.path());
      if (failing) {
        ASSERT_TRUE(program.wait_for("fwrite.bin"));
      } else {
        ASSERT_NO_FATAL_FAILURE(enter_person(program, "Jan", "42", "1.8", ""));
      }
      if (w.where == waiting_at::name) {
        program.type("y");
        ASSERT_TRUE(program.wait_for("Podaj nazwe: "));
        ASSERT_TRUE(program.type_echoed("Ew"));
      }
      ASSERT_TRUE(program.wait_until_waiting_for_key());
      if (w.sent != 0) {
        kill(program.pid(), SIGSTOP);
        ASSERT_TRUE(program.wait_until_stopped());
      }
      program.type(w.keys);
      if (w.sent != 0) {
        ASSERT_TRUE(program.wait_until_unread(static_cast<int>(w.keys.size())));
        kill(program.pid(), w.sent);
        program.resume();
      }
      int status = program.wait_for_exit();
      EXPECT_TRUE(w.ends(status)) << status;
      EXPECT_EQ(program.unread_at_exit(), 0);
      if (!failing) {
        EXPECT_EQ(read_file(dir.data_file()), for_program(w.files, name));
      }
    }
  }
}

// Keys typed after Jan's answers, each so long after the one before.
struct paced_key {
  int after_ms;
  std::string keys;
};

struct last_answer {
  const char* what;
  std::vector<paced_key> typed;
  int left_for_the_shell;
  per_program files;
};

// A person answers the question with a word as often as with a key: what
// follows the key that ends the run at a person's pace is the program's,
// what comes after a pause is the shell's. A y is never held up.
TEST(EntryAtTerminal,
     KeysSoonAfterTheLastAnswerAreTheProgramsLaterOnesTheShells) {
  // The shell reads lines: what it is left is counted once a line ends.
  const last_answer answers[] = {
      {"nie and Enter, 100 ms a key",
       {{0, "n"}, {100, "i"}, {100, "e"}, {100, "\r"}},
       0,
       {jan, jan}},
      {"nie and Enter, 400 ms a key, a person's slowest",
       {{0, "n"}, {400, "i"}, {400, "e"}, {400, "\r"}},
       0,
       {jan, jan}},
      {"n alone, then a line 2 s later",
       {{0, "n"}, {2000, "x\r"}},
       2,
       {jan, jan}},
      {"y, then the next person at once",
       {{0, "y"}, {100, "Ewa\r30\r1.65\rn"}},
       0,
       {jan + ewa, jan + ewa}},
  };
  for (const std::string& name : {stepentry, bulkentry}) {
    for (const last_answer& a : answers) {
      SCOPED_TRACE(name + ": " + a.what);
      temp_dir dir;
      pty_program program(name, dir.path());
      ASSERT_NO_FATAL_FAILURE(enter_person(program, "Jan", "42", "1.8", ""));
      ASSERT_TRUE(program.wait_until_waiting_for_key());
      for (const paced_key& k : a.typed) {
        usleep(static_cast<useconds_t>(k.after_ms) * 1000);
        program.type(k.keys);
      }
      // What the program does not read has reached the terminal by then.
      usleep(100 * 1000);
      if (a.left_for_the_shell > 0) {
        EXPECT_TRUE(program.wait_until_unread(a.left_for_the_shell));
      }
      int status = program.wait_for_exit();
      EXPECT_TRUE(exited_with(status, 0)) << status;
      EXPECT_EQ(program.unread_at_exit(), a.left_for_the_shell);
      EXPECT_EQ(read_file(dir.data_file()), for_program(a.files, name));
    }
  }
}

// The key that ends the run has confirmed the people: they are stored
// before the program reads on for the rest of a typed word, so that a
// window closed or a Ctrl+C while it does, as soon as 0.1 s after the key,
// loses nobody.
TEST(EntryAtTerminal, PeopleTheLastKeyConfirmedAreStoredBeforeTheRestOfAWord) {
  const struct {
    const char* what;
    std::vector<paced_key> typed;
  } answers[] = {
      {"n", {{0, "n"}}},
      {"ni at a person's pace", {{0, "n"}, {200, "i"}}},
  };
  const struct {
    const char* what;
    void (*end)(pty_program& program);
    bool (*ends)(int status);
  } ends[] = {
      {"the terminal hung up", [](pty_program& p) { p.hang_up(); },
       killed_by_sighup},
      {"Ctrl+C", [](pty_program& p) { p.type("\x03"); }, killed_by_sigint},
      {"SIGTERM", [](pty_program& p) { kill(p.pid(), SIGTERM); },
       killed_by_sigterm},
  };
  for (const std::string& name : {stepentry, bulkentry}) {
    for (const auto& a : answers) {
      for (const auto& e : ends) {
        SCOPED_TRACE(name + ": " + a.what + ", then " + e.what);
        temp_dir dir;
        pty_program program(name, dir.path());
        ASSERT_NO_FATAL_FAILURE(enter_person(program, "Jan", "42", "1.8", "y"));
        ASSERT_NO_FATAL_FAILURE(enter_person(program, "Ewa", "30", "1.65", ""));
        ASSERT_TRUE(program.wait_until_waiting_for_key());
        for (const paced_key& k : a.typed) {
          usleep(static_cast<useconds_t>(k.after_ms) * 1000);
          program.type(k.keys);
        }
        usleep(100 * 1000);
        e.end(program);
        int status = program.wait_for_exit();
        EXPECT_TRUE(e.ends(status) || exited_with(status, 0)) << status;
        EXPECT_EQ(read_file(dir.data_file()), jan + ewa);
      }
    }
  }
}

// A long paste into a full name rings the bell once, not once a refused
// key; a key typed on its own after it rings again.
TEST(EntryAtTerminal, RefusedKeysThatComeTogetherRingOnce) {
  temp_dir dir;
  pty_program program(stepentry, dir.path());
  ASSERT_TRUE(program.wait_for("Podaj nazwe: "));
  const std::string full(20, 'a');
  program.type(full);
  ASSERT_TRUE(program.wait_for(full)) << program.text();
  ASSERT_TRUE(program.wait_until_waiting_for_key());
  program.type(std::string(16384, 'b'));
  ASSERT_TRUE(program.wait_until_waiting_for_key());
  usleep(300 * 1000);
  program.type("c");
  ASSERT_TRUE(program.wait_until_waiting_for_key());
  program.type("\r");
  ASSERT_NO_FATAL_FAILURE(finish_person(program, "42", "1.8", "n"));
  EXPECT_TRUE(exited_with(program.wait_for_exit(), 0));
  EXPECT_EQ(
      std::count(program.received().begin(), program.received().end(), '\a'),
      2);
  EXPECT_EQ(read_file(dir.data_file()), record_bytes(full, 42, 1.8));
}

// Ctrl+S and Ctrl+Q, typed or pasted, are keys like other control keys
// while the program asks: ignored in an answer, an answer other than y to
// the question whether to add more. None of them stops the echo.
struct flow_control_keys {
  const char* what;
  std::vector<std::string> keys;  // each read before the next is sent
};

TEST(EntryAtTerminal, CtrlSAndCtrlQStopNothingWhileTheProgramAsks) {
  const flow_control_keys cases[] = {
      {"Ctrl+S typed inside a name",
       {"J", "a", "\x13", "n", "\r", "4", "2", "\r", "1", ".", "8", "\r", "n"}},
      {"Ctrl+Q typed inside a name",
       {"J", "a", "\x11", "n", "\r", "4", "2", "\r", "1", ".", "8", "\r", "n"}},
      {"a Ctrl+S byte inside a paste", {marked_paste("Ja\x13n\n42\n1.8\nn\n")}},
      {"Ctrl+S at the question",
       {"J", "a", "n", "\r", "4", "2", "\r", "1", ".", "8", "\r", "\x13"}},
  };
  for (const std::string& name : {stepentry, bulkentry}) {
    for (const flow_control_keys& c : cases) {
      SCOPED_TRACE(name + ": " + c.what);
      temp_dir dir;
      pty_program program(name, dir.path());
      ASSERT_TRUE(program.wait_for("Podaj nazwe: "));
      for (const std::string& key : c.keys) {
        ASSERT_TRUE(program.wait_until_waiting_for_key()) << program.text();
        program.type(key);
      }
      EXPECT_TRUE(exited_with(program.wait_for_exit(), 0));
      EXPECT_EQ(read_file(dir.data_file()), jan);
      EXPECT_NE(program.text().find("Podaj nazwe: Jan\nPodaj wiek: 42\n"),
                std::string::npos)
          << program.text();
      EXPECT_TRUE(same_settings(program.settings_at_exit(),
                                program.original_settings()));
    }
  }
}

// Where the terminal's own settings echo nothing, the program shows nothing
// of what is typed or pasted either: Emacs's shell mode (a dumb terminal,
// each line sent at Enter) shows the input itself, and after `stty -echo`
// no one does. The questions are asked as ever.
struct unechoed_case {
  const char* what;
  std::string term;
  std::vector<std::string> keys;  // each read before the next is sent
};

TEST(EntryAtTerminal, TerminalWithoutEchoShowsNoAnswer) {
  const unechoed_case cases[] = {
      {"keys typed after stty -echo",
       "xterm",
       {"J", "a", "x",  "\x7F", "n", "\r", "4", "2",  "\r",
        "1", ".", "8",  "\r",   "y", "E",  "w", "a",  "\r",
        "3", "0", "\r", "1",    ".", "6",  "5", "\r", "n"}},
      {"a paste after stty -echo",
       "xterm",
       {marked_paste("Jan\n42\n1.8\ny\nEwa\n30\n1.65\nn\n")}},
      {"lines sent at Enter, as Emacs's shell mode sends them",
       "dumb",
       {"Jan\r", "42\r", "1.8\r", "y\r", "Ewa\r", "30\r", "1.65\r", "n\r"}},
  };
  const std::string questions =
      "\nPodaj nazwe: \nPodaj wiek: \nPodaj wysokosc: "
      "\nCzy dodac nowe dane? (y/n)? ";
  for (const std::string& name : {stepentry, bulkentry}) {
    for (const unechoed_case& c : cases) {
      SCOPED_TRACE(name + ": " + c.what);
      temp_dir dir;
      pty_options options;
      options.term = c.term;
      options.echo = false;
      pty_program program(name, dir.path(), options);
      ASSERT_TRUE(program.wait_for("Podaj nazwe: "));
      for (const std::string& key : c.keys) {
        ASSERT_TRUE(program.wait_until_waiting_for_key()) << program.text();
        program.type(key);
      }
      EXPECT_TRUE(exited_with(program.wait_for_exit(), 0));
      EXPECT_EQ(read_file(dir.data_file()), jan + ewa);
      EXPECT_EQ(program.text(), questions + questions + "\n");
      EXPECT_TRUE(same_settings(program.settings_at_exit(),
                                program.original_settings()));
    }
  }
}

TEST(EntryAtTerminal, CtrlZLeavesNothingTypedAheadForTheShell) {
  temp_dir dir;
  pty_program program(stepentry, dir.path());
  ASSERT_TRUE(program.wait_for("Podaj nazwe: "));
  ASSERT_TRUE(program.type_echoed("Ja"));
  program.type("\x1Atouch PWNED\r");
  ASSERT_TRUE(program.wait_until_stopped());
  // The shell has the terminal now, with nothing to read.
  EXPECT_EQ(program.unread_keys(), 0);
  program.resume();
  ASSERT_TRUE(program.wait_for_program_mode());
  ASSERT_TRUE(program.wait_until_waiting_for_key());
  // The name goes on from what was typed before Ctrl+Z.
  program.type("n\r42\r1.8\rn");
  EXPECT_TRUE(exited_with(program.wait_for_exit(), 0));
  EXPECT_EQ(read_file(dir.data_file()), jan);
}

// The same answers piped in, the way the people typed or pasted are
// compared: the program stores file from them.
void expect_piped_file(const std::string& program, const std::string& answers,
                       const std::string& file) {
  temp_dir dir;
  run_result piped = run_piped(program, dir.path(), answers);
  EXPECT_TRUE(exited_with(piped.status, 0)) << piped.status;
  EXPECT_EQ(read_file(dir.data_file()), file);
}

// What a person types at the terminal, the same answers as the lines piped
// in, and the people both give.
struct typed_answers {
  const char* what;
  std::string keys;  // Enter is CR, as a terminal sends it
  bool pasted;       // all at once, else key by key with the program waiting
  std::string piped;
  std::string file;
  std::string shown;  // in the dialogue's text
};

TEST(EntryAtTerminal, EnterAtAnEmptyNameIsIgnored) {
  const std::string readme = "Jan\n42\n1.8\ny\nEwa\n30\n1.65\nn\n";
  // The ignored Enters echo nothing: the name follows its prompt.
  const std::string ewa_shown = "(y/n)? y\nPodaj nazwe: Ewa\nPodaj wiek: ";
  const typed_answers cases[] = {
      {"the read-me's example pasted", "Jan\r42\r1.8\ry\rEwa\r30\r1.65\rn\r",
       true, readme, jan + ewa, ewa_shown},
      {"Enter after y, typed", "Jan\r42\r1.8\ry\rEwa\r30\r1.65\rn", false,
       readme, jan + ewa, ewa_shown},
      {"Enter three times before the first name", "\r\r\rJan\r42\r1.8\rn",
       false, "Jan\n42\n1.8\nn\n", jan, "\nPodaj nazwe: Jan\nPodaj wiek: "},
      {"empty age and height are still answers", "Jan\r\r\rn", false,
       "Jan\n\n\nn\n", record_bytes("Jan", 0, 0.0),
       "Jan\nPodaj wiek: \nPodaj wysokosc: \nCzy"},
  };
  for (const std::string& name : {stepentry, bulkentry}) {
    for (const typed_answers& c : cases) {
      SCOPED_TRACE(name + ": " + c.what);
      expect_piped_file(name, c.piped, c.file);

      temp_dir dir;
      pty_program program(name, dir.path());
      ASSERT_TRUE(program.wait_for("Podaj nazwe: "));
      if (c.pasted) {
        program.type(c.keys);
      } else {
        for (char key : c.keys) {
          // Once the program has ended, the keys are left to the shell.
          program.wait_until_waiting_for_key();
          program.type(std::string(1, key));
        }
      }
      EXPECT_TRUE(exited_with(program.wait_for_exit(), 0));
      EXPECT_EQ(read_file(dir.data_file()), c.file);
      EXPECT_NE(program.text().find(c.shown), std::string::npos)
          << program.text();
    }
  }
}

// A list pasted into the terminal, which marks it as pasted, and the same
// text piped in: the same people, and the dialogue of typed answers.
struct pasted_list {
  const char* what;
  std::string typed_before;  // typed and echoed before the paste
  std::string pasted;        // sent as the terminal sends it, marked
  std::string typed_after;   // once the program has read the paste
  std::string piped;
  std::string file;
  std::string shown;  // in the dialogue's text
};

TEST(EntryAtTerminal, PastedListGivesThePeopleOfTheSameTextPiped) {
  const std::string yes = "Jan\n42\n1.8\nyes\nEwa\n30\n1.65\nno\n";
  const std::string crlf =
      "Jan\r\n42\r\n1.8\r\ny\r\nEwa\r\n30\r\n1.65\r\nn\r\n";
  const std::string empty_name =
      "Jan\n42\n1.8\ny\n\n30\n1.65\ny\nEwa\n30\n1.65\nn\n";
  const pasted_list cases[] = {
      {"yes and no as answers", "", marked_paste(yes), "", yes, jan + ewa,
       "(y/n)? y\nPodaj nazwe: Ewa\nPodaj wiek: 30\nPodaj wysokosc: 1.65"
       "\nCzy dodac nowe dane? (y/n)? n"},
      {"CR LF line ends, sent as they stand", "",
       "\x1B[200~" + crlf + "\x1B[201~", "", crlf, jan + ewa,
       "\nPodaj nazwe: Jan\nPodaj wiek: 42\nPodaj wysokosc: 1.8"
       "\nCzy dodac nowe dane? (y/n)? y\nPodaj nazwe: Ewa\n"},
      {"an empty name line", "", marked_paste(empty_name), "", empty_name,
       jan + record_bytes("", 30, 1.65) + ewa,
       "(y/n)? y\nPodaj nazwe: \nPodaj wiek: 30\n"},
      {"a paste ending inside an answer, finished by typing", "",
       marked_paste("Jan\n42\n1."), "8\rn", "Jan\n42\n1.8\nn\n", jan,
       "Podaj wysokosc: 1.8\nCzy dodac nowe dane? (y/n)? n"},
      {"a paste beginning inside a typed name", "Ja",
       marked_paste("n\n42\n1.8\nn\n"), "", "Jan\n42\n1.8\nn\n", jan,
       "\nPodaj nazwe: Jan\nPodaj wiek: 42"},
  };
  for (const std::string& name : {stepentry, bulkentry}) {
    for (const pasted_list& c : cases) {
      SCOPED_TRACE(name + ": " + c.what);
      expect_piped_file(name, c.piped, c.file);

      temp_dir dir;
      pty_program program(name, dir.path());
      ASSERT_TRUE(program.wait_for("Podaj nazwe: "));
      ASSERT_TRUE(program.type_echoed(c.typed_before));
      program.type(c.pasted);
      if (!c.typed_after.empty()) {
        ASSERT_TRUE(program.wait_until_waiting_for_key());
        program.type(c.typed_after);
      }
      EXPECT_TRUE(exited_with(program.wait_for_exit(), 0));
      EXPECT_EQ(read_file(dir.data_file()), c.file);
      EXPECT_NE(program.text().find(c.shown), std::string::npos)
          << program.text();
    }
  }
}

// A paste whose end mark never comes ends when the terminal has sent
// nothing for a while: the keys typed after that are typed ones, so that an
// Enter at the empty name is ignored and the next person is the one typed.
TEST(EntryAtTerminal, PasteWithoutAnEndMarkEndsAtAPause) {
  for (const std::string& name : {stepentry, bulkentry}) {
    SCOPED_TRACE(name);
    temp_dir dir;
    pty_program program(name, dir.path());
    ASSERT_TRUE(program.wait_for("Podaj nazwe: "));
    program.type("\x1B[200~Jan\n42\n1.8\ny\n");
    ASSERT_TRUE(program.wait_for("Podaj nazwe: ")) << program.text();
    usleep(700 * 1000);
    program.type("\r");
    ASSERT_TRUE(program.wait_until_waiting_for_key());
    ASSERT_TRUE(program.type_echoed("Ewa")) << program.text();
    program.type("\r");
    ASSERT_NO_FATAL_FAILURE(finish_person(program, "30", "1.65", "n"));
    EXPECT_TRUE(exited_with(program.wait_for_exit(), 0));
    EXPECT_EQ(read_file(dir.data_file()), jan + ewa);
  }
}

// A paste that goes on past the last answer is read to its end mark, also
// where the terminal sends the rest a moment later: none of it, the mark
// included, is left for the shell.
TEST(EntryAtTerminal, PasteGoingOnPastTheLastAnswerIsReadToItsEnd) {
  for (const std::string& name : {stepentry, bulkentry}) {
    SCOPED_TRACE(name);
    temp_dir dir;
    pty_program program(name, dir.path());
    ASSERT_TRUE(program.wait_for("Podaj nazwe: "));
    program.type("\x1B[200~Jan\r42\r1.8\rno\r");
    ASSERT_TRUE(program.wait_until_waiting_for_key());
    program.type("touch PWNED\r\x1B[201~");
    EXPECT_TRUE(exited_with(program.wait_for_exit(), 0));
    EXPECT_EQ(program.unread_at_exit(), 0);
    EXPECT_EQ(read_file(dir.data_file()), jan);
  }
}

using control_characters = std::vector<std::pair<int, cc_t>>;

// Other erase, word-erase and end-of-file keys, as `stty kill ^X werase ^B
// eof ^F` sets them.
const control_characters other_keys = {
    {VKILL, 0x18}, {VWERASE, 0x02}, {VEOF, 0x06}};

struct erase_case {
  const char* what;
  const control_characters* settings;  // null for the terminal's defaults
  std::string name_keys;
  std::string age_keys;
  std::string name;  // as stored
  int age;
};

TEST(EntryAtTerminal, EraseKeysOfTheTerminalSettings) {
  const erase_case cases[] = {
      {"Ctrl+U erases the name", nullptr,
       "Jan Kowalski\x15"
       "Ewa",
       "1", "Ewa", 1},
      {"Ctrl+U erases wide characters and an accent", nullptr,
       "\u65E5\u672C e\u0301\x15x", "1", "x", 1},
      {"Ctrl+W erases the last word", nullptr, "Jan Kowalski\x17Nowak", "1",
       "Jan Nowak", 1},
      {"Ctrl+W erases the blanks, then the word", nullptr,
       "Jan Kowalski  \x17\x17"
       "Ewa",
       "1", "Ewa", 1},
      {"Ctrl+W erases a word of wide characters", nullptr,
       "Zo\u017C \u65E5\u672C\x17x", "1", "Zo\u017C x", 1},
      {"Ctrl+W at an empty name erases nothing", nullptr,
       "\x17"
       "Ewa",
       "1", "Ewa", 1},
      {"Ctrl+U erases the age", nullptr, "Jan",
       "42\x15"
       "30",
       "Jan", 30},
      {"Ctrl+D in a name is ignored", nullptr, "Ja\x04n", "1", "Jan", 1},
      {"Ctrl+D in the age is ignored", nullptr, "Jan",
       "4\x04"
       "2",
       "Jan", 42},
      {"Ctrl+X and Ctrl+B are ignored", nullptr, "Ja\x18\x02n", "1", "Jan", 1},
      {"the kill key set to Ctrl+X", &other_keys,
       "Jan Kowalski\x18"
       "Ewa",
       "1", "Ewa", 1},
      {"the word-erase key set to Ctrl+B", &other_keys, "Jan Kowalski\x02Nowak",
       "1", "Jan Nowak", 1},
      {"Ctrl+U and Ctrl+W are then ignored", &other_keys, "Ja\x15\x17n", "1",
       "Jan", 1},
      {"the end-of-file key set to Ctrl+F, in a name", &other_keys, "Ja\x06n",
       "1", "Jan", 1},
  };
  for (const erase_case& c : cases) {
    SCOPED_TRACE(c.what);
    temp_dir dir;
    pty_options options;
    if (c.settings)
      options.control_characters = *c.settings;
    pty_program program(stepentry, dir.path(), options);
    ASSERT_TRUE(program.wait_for("Podaj nazwe: "));
    type_keys(program, c.name_keys);
    program.type("\r");
    ASSERT_TRUE(program.wait_for("Podaj wiek: "));
    type_keys(program, c.age_keys);
    program.type("\r");
    ASSERT_TRUE(program.wait_for("Podaj wysokosc: "));
    program.type("1\r");
    ASSERT_TRUE(program.wait_for("(y/n)? "));
    program.type("n");
    EXPECT_TRUE(exited_with(program.wait_for_exit(), 0));
    EXPECT_EQ(read_file(dir.data_file()), record_bytes(c.name, c.age, 1.0));
  }
}

// The end-of-file key at an empty name ends the entry as the end of piped
// input does there: after a y pressed by mistake, the people so far stay.
// What is typed after it would be another person for a program that took
// the key for nothing.
struct end_case {
  const char* what;
  const control_characters* settings;
  bool jan_first;   // Jan entered, then y
  std::string key;  // at the empty name prompt
  std::string file;
};

TEST(EntryAtTerminal, EndOfFileKeyAtAnEmptyNameEndsTheEntry) {
  const std::string then_ewa = "Ewa\r30\r1.65\rn";
  const end_case cases[] = {
      {"Ctrl+D after a y pressed by mistake", nullptr, true, "\x04", jan},
      {"Ctrl+D at the first name", nullptr, false, "\x04", ""},
      {"Ctrl+D after the name was erased with Backspace", nullptr, true,
       "x\x7F\x04", jan},
      {"the end-of-file key set to Ctrl+F", &other_keys, true, "\x06", jan},
      {"Ctrl+D is then ignored", &other_keys, true, "\x04", jan + ewa},
  };
  for (const std::string& name : {stepentry, bulkentry}) {
    for (const end_case& c : cases) {
      SCOPED_TRACE(name + ": " + c.what);
      temp_dir dir;
      pty_options options;
      if (c.settings)
        options.control_characters = *c.settings;
      pty_program program(name, dir.path(), options);
      ASSERT_TRUE(program.wait_for_program_mode());
      if (c.jan_first)
        enter_person(program, "Jan", "42", "1.8", "y");
      ASSERT_TRUE(program.wait_for("Podaj nazwe: "));
      type_keys(program, c.key);
      program.type(then_ewa);
      EXPECT_TRUE(exited_with(program.wait_for_exit(), 0));
      EXPECT_EQ(read_file(dir.data_file()), c.file);
    }
  }
}

}  // namespace
