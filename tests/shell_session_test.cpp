// The programs started from bash's prompt in real terminals, as a person
// starts them: the window closed in the middle of a run, a paste that goes
// on past the last answer, and a redirect onto the data file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <memory>
#include <string>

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

}  // namespace
