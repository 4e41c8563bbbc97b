// bulkentry at a terminal and through pipes, and the checks that both pairs
// of programs agree on the data file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/harness.h"

namespace {

const std::string bulkentry = program_path("bulkentry");
const std::string stepentry = program_path("stepentry");
const std::string steplist = program_path("steplist");
const std::string bulklist = program_path("bulklist");

// True for whatever stat can reach at the path, a directory too. It follows a symbolic link and
// gives false on any failure, not only for a missing file.
bool file_exists(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0;
}

// Matches are counted without overlap, since the search resumes past the end of each: "aa" is
// found once in "aaa". part must not be empty, or the search would resume where it stood and never
// end.
int count_of(const std::string& text, const std::string& part) {
  int count = 0;
  for (auto at = text.find(part); at != std::string::npos;
       at = text.find(part, at + part.size()))
    ++count;
  return count;
}

// key is what is typed at the question, and echo what the screen must then show of it. Enter has
// an empty echo because the expected text ends in a line end after every key anyway.
struct stop_key {
  const char* what;
  std::string key;
  std::string echo;
};

TEST(BulkEntryAtTerminal, AnyKeyButLowercaseYStopsAfterOnePerson) {
  const stop_key keys[] = {{"n", "n", "n"},
                           {"Y", "Y", "Y"},
                           {"Enter", "\r", ""},
                           {"Space", " ", " "}};
  for (const stop_key& k : keys) {
    SCOPED_TRACE(k.what);
    temp_dir dir;
    pty_program program(bulkentry, dir.path());
    ASSERT_TRUE(program.wait_for_program_mode());
    enter_person(program, "Jan", "42", "1.8", k.key);
    EXPECT_TRUE(exited_with(program.wait_for_exit(), 0));
    // received() still holds the control sequences, so the opening ones are looked for there; the
    // comparison of text() below has none of them.
    EXPECT_TRUE(program.received().starts_with(paste_marks_on + clear_screen))
        << program.received();
    EXPECT_EQ(program.text(),
              "\nPodaj nazwe: Jan\nPodaj wiek: 42\nPodaj wysokosc: 1.8"
              "\nCzy dodac nowe dane? (y/n)? " +
                  k.echo + "\n");
    EXPECT_EQ(read_file(dir.data_file()), record_bytes("Jan", 42, 1.8));
  }
}

TEST(BulkEntryAtTerminal, TwentyPeopleFillTheTable) {
  temp_dir dir;
  pty_program program(bulkentry, dir.path());
  ASSERT_TRUE(program.wait_for_program_mode());
  const std::vector<person> people = numbered_people(20);
  // Every person is followed by y, the twentieth too, so it is the full table that ends the run
  // and not an answer.
  for (const person& someone : people)
    enter_person(program, someone.name, age_answer(someone),
                 height_answer(someone), "y");
  // The last answer typed as a word, at a person's pace: the rest of it is
  // the program's too, and the shell is left none of it.
  for (const char* key : {"e", "s", "\r"}) {
    // The pauses make the keys arrive one by one after the y. Sent together, the whole word could
    // be taken in a single read, and a late key would go untested.
    usleep(100 * 1000);
    program.type(key);
  }
  usleep(100 * 1000);
  EXPECT_TRUE(exited_with(program.wait_for_exit(), 0));
  EXPECT_EQ(program.unread_at_exit(), 0);
  // The question is asked and answered a twentieth time, and no
  // twenty-first person is asked for.
  EXPECT_EQ(count_of(program.text(), "Podaj nazwe: "), 20);
  EXPECT_EQ(count_of(program.text(), "(y/n)? y"), 20);
  EXPECT_TRUE(program.text().ends_with("(y/n)? y\n")) << program.text();
  EXPECT_EQ(read_file(dir.data_file()), records_for(people));
}

TEST(BulkEntryAtTerminal, NothingReachesTheFileBeforeTheEnd) {
  temp_dir dir;
  pty_program program(bulkentry, dir.path());
  ASSERT_TRUE(program.wait_for_program_mode());
  // The first question is on the screen: the file is there, and empty.
  enter_person(program, "Jan", "42", "1.8", "");
  ASSERT_TRUE(file_exists(dir.data_file()));
  EXPECT_EQ(read_file(dir.data_file()), "");
  // The y is typed apart from the first person, so that the file could be looked at while the
  // question was still open.
  program.type("y");
  enter_person(program, "Ewa", "30", "1.65", "");
  // The second person's answers must be in before the kill. SIGKILL cannot be caught, so the
  // program has no chance to write on its way out, and the file shows only what was written
  // earlier: nothing, though two people, 80 bytes of records, had been entered.
  ASSERT_TRUE(program.wait_until_waiting_for_key());
  kill(program.pid(), SIGKILL);
  EXPECT_TRUE(killed_by(program.wait_for_exit(), SIGKILL));
  EXPECT_TRUE(file_exists(dir.data_file()));
  EXPECT_EQ(read_file(dir.data_file()), "");
}

TEST(BothPairs, DirectoryInTheWayOfAnEntryProgramAsksNothing) {
  for (const std::string& program : {stepentry, bulkentry}) {
    SCOPED_TRACE(program);
    temp_dir dir;
    // A directory cannot be opened for writing even by root, whom permission bits would not stop,
    // so the open fails whoever runs the test. The message is then the whole output, with no name
    // prompt before it.
    ASSERT_EQ(mkdir(dir.data_file().c_str(), 0755), 0);
    run_result result = run_piped(program, dir.path(), "Jan\n42\n1.8\nn\n");
    EXPECT_TRUE(exited_with(result.status, 1)) << result.status;
    EXPECT_EQ(result.output, "\n Nie mozna otworzyc pliku fwrite.bin");
  }
}

TEST(BothPairs, InputEndingAtANamePromptStoresNoFurtherPerson) {
  const std::string name_prompt = "\nPodaj nazwe: ";
  // A null input stands for /dev/null; the others go through a pipe. Where the input ends at a
  // name prompt, that prompt is the last output. Where a name was read, the person's other
  // questions still appear, and the missing answers are stored as age 0 and height 0.0.
  const struct {
    const char* what;
    const char* input;
    std::string dialogue;
    std::string file;
  } cases[] = {
      // Standard input that is closed is refused before the data file is
      // opened; /dev/null is at its end at once.
      {"input from /dev/null", nullptr, name_prompt, ""},
      {"empty input", "", name_prompt, ""},
      {"one person, then y", "Jan\n42\n1.8\ny\n",
       piped_dialogue(1) + name_prompt, record_bytes("Jan", 42, 1.8)},
      {"y without a line end", "Jan\n42\n1.8\ny",
       piped_dialogue(1) + name_prompt, record_bytes("Jan", 42, 1.8)},
      // Once a name line is read, even one that the input ends in, its
      // person is stored.
      {"a name without a line end", "Jan\n42\n1.8\ny\nEwa", piped_dialogue(2),
       record_bytes("Jan", 42, 1.8) + record_bytes("Ewa", 0, 0.0)},
      {"an empty name line", "Jan\n42\n1.8\ny\n\n", piped_dialogue(2),
       record_bytes("Jan", 42, 1.8) + record_bytes("", 0, 0.0)},
  };
  for (const std::string& program : {stepentry, bulkentry}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(program + ": " + c.what);
      temp_dir dir;
      // Opened anew in every round, though only the null case hands it on. O_CLOEXEC keeps a
      // started program from also inheriting it under its own number.
      int null_input = open("/dev/null", O_RDONLY | O_CLOEXEC);
      ASSERT_GE(null_input, 0);
      const int from_null[3] = {null_input, inherited_stream, inherited_stream};
      run_result result =
          c.input ? run_piped(program, dir.path(), c.input)
                  : run_with_streams(program, dir.path(), from_null, "");
      close(null_input);
      EXPECT_TRUE(exited_with(result.status, 0)) << result.status;
      EXPECT_EQ(result.output, c.dialogue);
      EXPECT_EQ(read_file(dir.data_file()), c.file);
    }
  }
}

// A disk that takes nothing: stepentry finds it at the first person's
// write, before it asks whether to add another, and bulkentry at its one
// write once the answers end.
TEST(BothPairs, FullDiskIsReported) {
  const std::string write_failure = "\n Nie mozna zapisac pliku fwrite.bin";
  // program refers to the path constants at the top, which outlive this table. Piped answers are
  // not echoed, so the prompts of the dialogue stand bare.
  const struct {
    const std::string& program;
    std::string dialogue;
  } cases[] = {
      {stepentry,
       "\nPodaj nazwe: \nPodaj wiek: \nPodaj wysokosc: " + write_failure},
      {bulkentry, piped_dialogue(2) + write_failure},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    temp_dir dir;
    // /dev/full can be opened but fails each write with ENOSPC, so the run gets past the open and
    // meets the error only when it writes.
    ASSERT_EQ(symlink("/dev/full", dir.data_file().c_str()), 0);
    run_result result =
        run_piped(c.program, dir.path(), "Jan\n42\n1.8\ny\nEwa\n30\n1.65\nn\n");
    EXPECT_TRUE(exited_with(result.status, 1)) << result.status;
    EXPECT_EQ(result.output, c.dialogue);
  }
}

struct answers_case {
  const char* what;
  std::string answers;
};

// Each set must store at least one person, as the check for a file that is not empty relies on it.
// In the conversions set the string is split after \xBC because a hex escape takes in all the hex
// digits that follow, and the letters "aba" would be read as part of it.
const answers_case answer_cases[] = {
    {"two people", "Jan\n42\n1.8\ny\nEwa\n30\n1.65\nn\n"},
    {"a shorter name after a longer one",
     "Aleksandra\n30\n1.7\ny\nJan\n42\n1.8\nn\n"},
    {"odd answers", "abcdefghijklmnopqrstuvwxyz\r\n42abc\r\n1,85\r\nY\n"},
    {"conversions",
     "\xC5\xBC"
     "aba\n-5\n-0.001\ny\n\n99999999999\nabc\nn\n"},
    {"input ends in the middle of a person", "Jan\n42\n1.8\ny\nEwa\n30\n"},
    {"twenty people", answers_for(numbered_people(20))},
};

struct entry_run {
  std::string output;
  std::string file;
};

// Each run has a directory of its own, so neither program meets the other's file or lock. The
// bytes are returned, not a path, since the directory is temporary. A wrong status is recorded but
// does not stop the caller.
entry_run enter(const std::string& program, const std::string& answers) {
  temp_dir dir;
  run_result result = run_piped(program, dir.path(), answers);
  EXPECT_TRUE(exited_with(result.status, 0)) << program;
  return {result.output, read_file(dir.data_file())};
}

TEST(BothPairs, EntryProgramsWriteTheSameFileAndListersShowItAlike) {
  for (const answers_case& c : answer_cases) {
    SCOPED_TRACE(c.what);
    entry_run step = enter(stepentry, c.answers);
    entry_run bulk = enter(bulkentry, c.answers);
    EXPECT_EQ(bulk.output, step.output);
    EXPECT_EQ(bulk.file, step.file);
    // Two runs that both stored nothing would agree as well, and this rules that out.
    EXPECT_NE(step.file, "");
    // This listing is the reference; the other three pairings of lister and file must match it, so
    // a difference points to one lister or one file.
    std::string listing = listing_of(steplist, step.file);
    EXPECT_EQ(listing_of(bulklist, step.file), listing);
    EXPECT_EQ(listing_of(steplist, bulk.file), listing);
    EXPECT_EQ(listing_of(bulklist, bulk.file), listing);
  }
}

TEST(BothPairs, OnlyStepEntryGoesPastTwentyPeople) {
  std::string answers = answers_for(numbered_people(25));
  entry_run step = enter(stepentry, answers);
  entry_run bulk = enter(bulkentry, answers);
  // A record takes 40 bytes, so 25 people make 1000 and bulkentry's twenty make 800, equal to the
  // start of stepentry's file. bulkentry is sent all 25, takes no more than twenty and still ends
  // with status 0, which enter() checks.
  EXPECT_EQ(step.file.size(), 1000u);
  EXPECT_EQ(step.output, piped_dialogue(25));
  EXPECT_EQ(bulk.file, step.file.substr(0, 800));
  EXPECT_EQ(bulk.output, piped_dialogue(20));
}

}  // namespace
