// The programs started from bash's prompt in real terminals, as a person
// starts them: the window closed in the middle of a run, a list pasted, a
// paste that goes on past the last answer, and a redirect onto the data
// file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "tests/harness.h"
#include "tests/terminal_session.h"
#include "tests/tmux_session.h"
#include "tests/xterm_session.h"

namespace {

const std::string stepentry = program_path("stepentry");
const std::string bulkentry = program_path("bulkentry");
const std::string steplist = program_path("steplist");

const std::string jan = record_bytes("Jan", 42, 1.8);
const std::string ewa = record_bytes("Ewa", 30, 1.65);

// Whether the screen ends with text once the program has handled every key
// sent.
bool shows_last(terminal_session& session, const std::string& text) {
  std::string screen = session.settled_screen();
  if (!screen.empty())
    screen.pop_back();
  return screen.ends_with(text);
}

// Starts the program from bash's prompt in the session and answers for
// one person, up to the question whether to add more.
void start_and_enter_jan(terminal_session& session,
                         const std::string& program) {
  ASSERT_TRUE(session.wait_for("$")) << session.screen();
  session.run_from_prompt(program);
  ASSERT_TRUE(session.wait_for("Podaj nazwe:")) << session.screen();
  for (const char* answer : {"Jan", "42", "1.8"}) {
    session.type(answer);
    session.press("Enter");
  }
  ASSERT_TRUE(shows_last(session, "Czy dodac nowe dane? (y/n)?"))
      << session.screen();
}

struct terminal_kind {
  const char* name;
  std::unique_ptr<terminal_session> (*start)(const std::string& dir);
};

template <typename session>
std::unique_ptr<terminal_session> start_bash_in(const std::string& dir) {
  return std::make_unique<session>(bash_prompt{}, dir);
}

void PrintTo(const terminal_kind& kind, std::ostream* out) {
  *out << kind.name;
}

class FromBash : public testing::TestWithParam<terminal_kind> {};

// Where the window is closed, after Jan has been entered and y pressed.
struct place {
  const char* what;
  const char* answers;  // each followed by Enter
  const char* typed;    // then typed without Enter
  const char* shown;    // the screen's last line
  std::string step_file;
};

// The window goes, and with it the terminal: the program reads the end of
// its input, and bash passes SIGHUP on to it as bash itself ends.
TEST_P(FromBash, ClosingTheWindowEndsTheRunAsAHangUp) {
  const place places[] = {
      {"a name half typed", "", "Ew", "Podaj nazwe: Ew", jan},
      {"the next name prompt, empty", "", "", "Podaj nazwe:", jan},
      {"the question whether to add more", "Ewa 30 1.65", "",
       "Czy dodac nowe dane? (y/n)?", jan + ewa},
  };
  for (const std::string& program : {stepentry, bulkentry}) {
    for (const place& p : places) {
      SCOPED_TRACE(program + ": " + p.what);
      temp_dir dir;
      auto session = GetParam().start(dir.path());
      ASSERT_NO_FATAL_FAILURE(start_and_enter_jan(*session, program));
      session->type("y");
      ASSERT_TRUE(shows_last(*session, "Podaj nazwe:")) << session->screen();
      std::string answers = p.answers;
      for (std::string::size_type start = 0; start < answers.size();) {
        std::string::size_type end = answers.find(' ', start);
        if (end == std::string::npos)
          end = answers.size();
        session->type(answers.substr(start, end - start));
        session->press("Enter");
        start = end + 1;
      }
      if (*p.typed)
        session->type(p.typed);
      ASSERT_TRUE(shows_last(*session, p.shown)) << session->screen();
      session->close_window();
      int status = session->wait_status();
      EXPECT_TRUE(killed_by(status, SIGHUP)) << status;
      EXPECT_EQ(read_file(dir.data_file()),
                program == stepentry ? p.step_file : "");
    }
  }
}

// Waits until the screen shows exactly these lines, and returns it as it
// is then.
std::string screen_showing(terminal_session& session,
                           const std::string& lines) {
  std::string screen;
  wait_until([&] {
    screen = session.screen();
    return screen == lines;
  });
  return screen;
}

// Ctrl+Z stops the program and gives the terminal to bash, which writes on
// it; fg brings the program back, and it draws again over that what it had
// shown since its clear: the answer so far, the question being asked, the
// question that waits for a single key.
TEST_P(FromBash, CtrlZThenFgDrawsTheScreenAgain) {
  const struct {
    const char* answers;  // each followed by Enter
    const char* typed;    // then typed without Enter
    const char* lines;    // since the clear
  } stops[] = {
      {"", "Ja", "\nPodaj nazwe: Ja"},
      {"Jan", "", "\nPodaj nazwe: Jan\nPodaj wiek: "},
      {"42 1.8", "",
       "\nPodaj nazwe: Jan\nPodaj wiek: 42\nPodaj wysokosc: 1.8\n"
       "Czy dodac nowe dane? (y/n)? "},
  };
  temp_dir dir;
  auto session = GetParam().start(dir.path());
  ASSERT_TRUE(session->wait_for("$")) << session->screen();
  session->run_from_prompt(stepentry);
  ASSERT_TRUE(session->wait_for("Podaj nazwe:")) << session->screen();
  std::string typed;  // of the name, before the first stop
  for (const auto& stop : stops) {
    SCOPED_TRACE(stop.lines);
    std::string answers = stop.answers;
    for (std::string::size_type start = 0; start < answers.size();) {
      std::string::size_type end = answers.find(' ', start);
      if (end == std::string::npos)
        end = answers.size();
      std::string answer = answers.substr(start, end - start);
      // The name goes on from what was typed before the stop.
      session->type(
          answer.substr(answer.starts_with(typed) ? typed.size() : 0));
      session->press("Enter");
      start = end + 1;
    }
    session->type(stop.typed);
    typed += stop.typed;
    std::string lines = trimmed_lines(stop.lines);
    ASSERT_EQ(screen_showing(*session, lines), lines);
    session->press("C-z");
    ASSERT_TRUE(session->wait_for("Stopped")) << session->screen();
    ASSERT_TRUE(shows_last(*session, "$")) << session->screen();
    session->type("fg");
    session->press("Enter");
    EXPECT_EQ(screen_showing(*session, lines), lines);
    std::string last_line = stop.lines;
    last_line.erase(0, last_line.rfind('\n') + 1);
    EXPECT_EQ(session->cursor_x(), session->cursor_after(last_line));
  }
  session->type("n");
  int status = session->wait_status();
  EXPECT_TRUE(exited_with(status, 0)) << status;
  EXPECT_EQ(read_file(dir.data_file()), jan);
}

// "nie" and Enter at the question, typed at a person's pace: the whole
// word is the program's answer, and bash is left none of it.
TEST_P(FromBash, AnswerTypedAsAWordLeavesNothingForBash) {
  // The slowest pace of a person, 400 ms a key, is typed at the
  // pseudo-terminal, where keys go in without a tool to start for each.
  for (int pause_ms : {30, 300}) {
    for (const std::string& program : {stepentry, bulkentry}) {
      SCOPED_TRACE(program + ", " + std::to_string(pause_ms) + " ms a key");
      temp_dir dir;
      auto session = GetParam().start(dir.path());
      ASSERT_NO_FATAL_FAILURE(start_and_enter_jan(*session, program));
      // A key every pause_ms, however long sending one takes: starting the
      // terminal's tool can take longer than a person's pause under an
      // emulator.
      auto next_key = std::chrono::steady_clock::now();
      for (const char* key : {"n", "i", "e"}) {
        std::this_thread::sleep_until(next_key);
        session->type(key);
        next_key += std::chrono::milliseconds(pause_ms);
      }
      std::this_thread::sleep_until(next_key);
      session->press("Enter");
      int status = session->wait_status();
      EXPECT_TRUE(exited_with(status, 0)) << status;
      session->type("echo end-$((6 * 7))");
      session->press("Enter");
      ASSERT_TRUE(session->wait_for("end-42")) << session->screen();
      EXPECT_EQ(session->screen().find("command not found"), std::string::npos)
          << session->screen();
      EXPECT_EQ(read_file(dir.data_file()), jan);
    }
  }
}

// A terminal that reports no size, as serial lines and some containers do,
// is one of unknown width: the prompt and the answer stay as typed.
TEST_P(FromBash, TerminalOfNoSizeKeepsThePromptAndTheAnswer) {
  temp_dir dir;
  auto session = GetParam().start(dir.path());
  ASSERT_TRUE(session->wait_for("$")) << session->screen();
  session->type("stty rows 0 cols 0");
  session->press("Enter");
  session->run_from_prompt(stepentry);
  ASSERT_TRUE(session->wait_for("Podaj nazwe:")) << session->screen();
  session->type("Jan");
  EXPECT_TRUE(shows_last(*session, "Podaj nazwe: Jan")) << session->screen();
  session->press("BSpace");
  EXPECT_TRUE(shows_last(*session, "Podaj nazwe: Ja")) << session->screen();
  for (const char* answer : {"", "42", "1.8"}) {
    session->type(answer);
    session->press("Enter");
  }
  ASSERT_TRUE(shows_last(*session, "Czy dodac nowe dane? (y/n)?"))
      << session->screen();
  session->type("n");
  int status = session->wait_status();
  EXPECT_TRUE(exited_with(status, 0)) << status;
  EXPECT_EQ(read_file(dir.data_file()), record_bytes("Ja", 42, 1.8));
}

// bash's prompt starts a line of its own after an entry run that ends on
// its echoed answer, and follows a listing's last line with no empty line
// between.
TEST_P(FromBash, PromptStartsTheLineAfterTheProgram) {
  temp_dir dir;
  auto session = GetParam().start(dir.path());
  ASSERT_NO_FATAL_FAILURE(start_and_enter_jan(*session, stepentry));
  session->type("n");
  int status = session->wait_status();
  EXPECT_TRUE(exited_with(status, 0)) << status;
  EXPECT_TRUE(session->wait_for("(y/n)? n\n$")) << session->screen();
  session->run_from_prompt(program_path("steplist"));
  ASSERT_TRUE(session->wait_for("Wysokosc: 1.80")) << session->screen();
  session->type("x");
  EXPECT_TRUE(session->wait_for("Wysokosc: 1.80\n$")) << session->screen();
}

// A listing at the terminal with its input from elsewhere, /dev/null or a
// pipe, waits for no key, and bash's prompt follows its last line with no
// empty line between, as after one that waited.
TEST_P(FromBash, PromptFollowsAListingWhoseInputIsNoTerminal) {
  for (const char* input : {"</dev/null", "< <(echo)"}) {
    SCOPED_TRACE(input);
    temp_dir dir;
    write_file(dir.data_file(), jan);
    auto session = GetParam().start(dir.path());
    ASSERT_TRUE(session->wait_for("$")) << session->screen();
    session->run_from_prompt(steplist, input);
    int status = session->wait_status();
    EXPECT_TRUE(exited_with(status, 0)) << status;
    EXPECT_TRUE(shows_last(*session, "Wysokosc: 1.80\n$")) << session->screen();
  }
}

// `>> fwrite.bin` at bash's prompt: the program says on the terminal,
// through standard error, that it cannot open the file, waits for no key,
// and bash's prompt comes back on a line of its own. The list stays whole.
TEST_P(FromBash, RedirectOntoTheDataFileEndsAtOnce) {
  const struct {
    const std::string& program;
    const char* message;
  } runs[] = {
      {stepentry, " Nie mozna otworzyc pliku fwrite.bin"},
      {steplist, "Nie mozna otworzyc pliku o nazwie fwrite.bin"},
  };
  for (const auto& run : runs) {
    SCOPED_TRACE(run.program);
    temp_dir dir;
    write_file(dir.data_file(), jan);
    auto session = GetParam().start(dir.path());
    ASSERT_TRUE(session->wait_for("$")) << session->screen();
    session->run_from_prompt(run.program, ">> fwrite.bin");
    int status = session->wait_status();
    EXPECT_TRUE(exited_with(status, 1)) << status;
    EXPECT_TRUE(shows_last(*session, std::string(run.message) + "\n$"))
        << session->screen();
    EXPECT_EQ(read_file(dir.data_file()), jan);
  }
}

const terminal_kind terminals[] = {
    {"tmux", start_bash_in<tmux_session>},
    {"xterm", start_bash_in<xterm_session>},
};

INSTANTIATE_TEST_SUITE_P(, FromBash, testing::ValuesIn(terminals),
                         [](const testing::TestParamInfo<terminal_kind>& kind) {
                           return std::string(kind.param.name);
                         });

// "nie" answers the question with its n, and a list pasted whole goes on
// after the last answer: none of it reaches bash as a command.
TEST(FromBashInTmux, PasteGoingOnPastTheLastAnswerRunsNothing) {
  for (const std::string& program : {stepentry, bulkentry}) {
    SCOPED_TRACE(program);
    temp_dir dir;
    tmux_session session(bash_prompt{}, dir.path());
    ASSERT_NO_FATAL_FAILURE(start_and_enter_jan(session, program));
    session.paste("nie\ntouch PWNED\n");
    int status = session.wait_status();
    EXPECT_TRUE(exited_with(status, 0)) << status;
    // bash runs whatever it was left before this.
    session.type("echo end-$((6 * 7))");
    session.press("Enter");
    ASSERT_TRUE(session.wait_for("end-42")) << session.screen();
    struct stat ignored;
    EXPECT_NE(stat(dir.file("PWNED").c_str(), &ignored), 0);
    EXPECT_EQ(session.screen().find("command not found"), std::string::npos)
        << session.screen();
    EXPECT_EQ(read_file(dir.data_file()), jan);
  }
}

// A paste longer than the 64 KiB held before its first line is read as it
// comes; one that ends just before the question whether to add more leaves
// the question to the key typed next.
TEST(FromBashInTmux, LongPasteEndingBeforeTheQuestionLeavesItToATypedKey) {
  std::string list;
  std::string records;
  for (int i = 0; i < 6000; ++i) {  // 78,000 bytes
    list += "Jan\n42\n1.8\ny\n";
    records += jan;
  }
  list += "Ewa\n30\n1.65\n";
  records += ewa;
  temp_dir dir;
  tmux_session session(bash_prompt{}, dir.path());
  ASSERT_TRUE(session.wait_for("$")) << session.screen();
  session.run_from_prompt(stepentry);
  ASSERT_TRUE(session.wait_for("Podaj nazwe:")) << session.screen();
  // Sent with its LFs as they stand: a CR would have the program look for
  // an LF after it, and find the paste's end there.
  session.paste_marked(list, true);
  ASSERT_TRUE(session.wait_for("Podaj wysokosc: 1.65")) << session.screen();
  ASSERT_TRUE(shows_last(session,
                         "Podaj wysokosc: 1.65\nCzy dodac nowe dane? "
                         "(y/n)?"))
      << session.screen();
  session.type("n");
  int status = session.wait_status();
  EXPECT_TRUE(exited_with(status, 0)) << status;
  EXPECT_NE(session.screen().find("(y/n)? n\n"), std::string::npos)
      << session.screen();
  EXPECT_EQ(read_file(dir.data_file()), records);
}

// A list pasted into the window of a terminal that marks pastes, and how
// the terminal sends it.
struct pasted_list {
  const char* what;
  std::string text;
  std::function<void(const std::string& text)> paste;
};

// The pasted list gives the people that the same text gives piped in, and
// the screen shows them as typed answers.
void check_pasted_lists(terminal_session& session, const std::string& dir,
                        const std::vector<pasted_list>& lists) {
  ASSERT_TRUE(session.wait_for("$")) << session.screen();
  for (const pasted_list& list : lists) {
    SCOPED_TRACE(list.what);
    temp_dir piped_dir;
    run_result piped = run_piped(stepentry, piped_dir.path(), list.text);
    ASSERT_TRUE(exited_with(piped.status, 0)) << piped.status;
    std::remove((dir + "/fwrite.bin").c_str());
    session.run_from_prompt(stepentry);
    ASSERT_TRUE(session.wait_for("Podaj nazwe:")) << session.screen();
    list.paste(list.text);
    int status = session.wait_status();
    EXPECT_TRUE(exited_with(status, 0)) << status;
    EXPECT_EQ(read_file(dir + "/fwrite.bin"), read_file(piped_dir.data_file()));
    // The answers as the same lines typed give them.
    std::string shown;
    std::string::size_type line_start = 0;
    const char* prompts[] = {
        "Podaj nazwe: ", "Podaj wiek: ", "Podaj wysokosc: ",
        "Czy dodac nowe dane? (y/n)? "};
    for (int question = 0; line_start < list.text.size(); ++question) {
      std::string::size_type end = list.text.find('\n', line_start);
      std::string answer = list.text.substr(line_start, end - line_start);
      if (!answer.empty() && answer.back() == '\r')
        answer.pop_back();
      if (question % 4 == 3)
        answer = answer.substr(0, 1);
      shown += prompts[question % 4] + answer + "\n";
      line_start = end + 1;
      if (question % 4 == 3 && answer != "y")
        break;
    }
    // Of a long list, the screen keeps the last of them.
    shown = last_lines(shown, 20);
    std::string screen = session.settled_screen();
    EXPECT_NE(screen.find(trimmed_lines(shown)), std::string::npos)
        << screen << "instead of\n"
        << shown;
    // The next run starts on an empty screen.
    session.type("clear");
    session.press("Enter");
    ASSERT_TRUE(wait_until([&] { return session.screen() == "$\n"; }))
        << session.screen();
  }
}

const std::string yes_list = "Jan\n42\n1.8\nyes\nEwa\n30\n1.65\nno\n";
const std::string empty_name_list =
    "Jan\n42\n1.8\ny\n\n30\n1.65\ny\nEwa\n30\n1.65\nn\n";
const std::string crlf_list =
    "Jan\r\n42\r\n1.8\r\ny\r\nEwa\r\n30\r\n1.65\r\nn\r\n";
// An empty line after each person, at the question that follows.
const std::string spaced_list = "Jan\n42\n1.8\n\ny\nEwa\n30\n1.65\n\nn\n";
const std::string spaced_crlf_list =
    "Jan\r\n42\r\n1.8\r\n\r\ny\r\nEwa\r\n30\r\n1.65\r\n\r\nn\r\n";

// A list of count people with CR LF line ends, Ewa last, with names as
// long as name_length.
std::string crlf_people(int count, int name_length) {
  std::string list;
  for (int i = 1; i < count; ++i) {
    std::string name = "Osoba testowa " + std::to_string(10000 + i);
    list += name.substr(0, name_length) + "\r\n42\r\n1.8\r\ny\r\n";
  }
  return list + "Ewa\r\n30\r\n1.65\r\nn\r\n";
}

// Longer than the 64 KiB held before the first line is read.
const std::string long_crlf_list = crlf_people(3000, 19);
// Just as long as what is held.
const std::string held_crlf_list = crlf_people(3855, 3);

TEST(FromBashInTmux, PastedListGivesThePeopleOfTheSameTextPiped) {
  ASSERT_GT(long_crlf_list.size(), 1u << 16);
  ASSERT_EQ(held_crlf_list.size(), 1u << 16);
  temp_dir dir;
  tmux_session session(bash_prompt{}, dir.path());
  auto pasted = [&](const std::string& text) {
    session.paste_marked(text, false);
  };
  auto pasted_raw = [&](const std::string& text) {
    session.paste_marked(text, true);
  };
  check_pasted_lists(
      session, dir.path(),
      {
          {"yes as an answer", yes_list, pasted},
          {"yes as an answer, LF sent as it stands", yes_list, pasted_raw},
          {"CR LF line ends, sent as they stand", crlf_list, pasted_raw},
          {"CR LF line ends, each LF sent as CR", crlf_list, pasted},
          {"an empty name line", empty_name_list, pasted},
          {"an empty line after each person", spaced_list, pasted},
          {"an empty line after each person, CR LF line ends", spaced_crlf_list,
           pasted},
          {"3,000 people, CR LF line ends, each LF sent as CR", long_crlf_list,
           pasted},
          {"65,536 bytes, CR LF line ends, each LF sent as CR", held_crlf_list,
           pasted},
      });
}

// Emacs's shell mode shows what is typed itself and sends a line at Enter,
// the terminal's echo off: the program shows the answers no second time.
TEST(FromEmacsShellMode, AnswersAreShownOnce) {
  if (!on_path("emacs"))
    GTEST_SKIP() << "Emacs is not installed (Debian: apt-get install "
                    "emacs-nox)";
  temp_dir dir;
  tmux_session session(bash_prompt{}, dir.path());
  ASSERT_TRUE(session.wait_for("$")) << session.screen();
  session.type("HOME=" + shell_quoted(dir.path()) + " emacs -nw -Q -f shell");
  session.press("Enter");
  ASSERT_TRUE(session.wait_for("(Shell:run)")) << session.screen();
  session.run_from_prompt(stepentry);
  const char* answers[] = {"Jan", "42", "1.8", "n"};
  const char* next_questions[] = {"Podaj wiek:", "Podaj wysokosc:", "(y/n)?"};
  ASSERT_TRUE(session.wait_for("Podaj nazwe:")) << session.screen();
  for (int i = 0; i < 4; ++i) {
    session.type(answers[i]);
    session.press("Enter");
    if (i < 3) {
      ASSERT_TRUE(session.wait_for(next_questions[i])) << session.screen();
    }
  }
  EXPECT_TRUE(exited_with(session.wait_status(), 0));
  std::string screen = session.settled_screen();
  for (const char* shown : {"Podaj nazwe: Jan\n", "Podaj wiek: 42\n",
                            "Podaj wysokosc: 1.8\n", "(y/n)? n\n"})
    EXPECT_NE(screen.find(shown), std::string::npos) << screen;
  for (const char* answer : answers)
    EXPECT_EQ(screen.find("\n" + std::string(answer) + "\n"), std::string::npos)
        << screen;
  EXPECT_EQ(read_file(dir.data_file()), jan);
}

// xterm sends each LF of a selection as CR, so that a CR LF line end comes
// as CR CR, as a line end and an empty line after it do.
TEST(FromBashInXterm, PastedListGivesThePeopleOfTheSameTextPiped) {
  temp_dir dir;
  xterm_session session(bash_prompt{}, dir.path());
  auto pasted = [&](const std::string& text) { session.paste(text); };
  check_pasted_lists(
      session, dir.path(),
      {
          {"yes as an answer", yes_list, pasted},
          {"an empty name line", empty_name_list, pasted},
          {"CR LF line ends", crlf_list, pasted},
          {"an empty line after each person", spaced_list, pasted},
          {"an empty line after each person, CR LF line ends", spaced_crlf_list,
           pasted},
      });
}

}  // namespace
