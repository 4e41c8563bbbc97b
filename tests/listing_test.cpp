// The listing programs run on data files fixed byte for byte, at a terminal
// and with their output redirected.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "record/person_record.h"
#include "tests/harness.h"

namespace {

const std::string steplist = program_path("steplist");
const std::string bulklist = program_path("bulklist");
const std::string stepentry = program_path("stepentry");
// Copies the two paths above, so it has to stay below them: constants of one file are initialised
// in the order they are written.
const std::string listers[] = {steplist, bulklist};

// One data file and what a listing of it must be: file holds the raw bytes written to disk,
// listing the exact text expected back from both programs.
struct listing_case {
  const char* what;
  std::string file;
  std::string listing;
};

// The heights follow printf's rounding of the stored double: 2.675 is held as slightly less than
// that, so it shows as 2.67, and -0.001 rounds to zero but keeps its sign. Ages are padded to
// three places with the sign counted, so -5 gives -05 while 1234 is not cut. The partial record is
// 20 bytes, shorter than even the name area. "Jan\0garbage" is given with its length, 11, because
// a string made from the bare literal would end at the NUL.
const listing_case listing_cases[] = {
    {"an empty file", "", ""},
    {"one person", record_bytes("Jan", 42, 1.8), shown("Jan", "042", "1.80")},
    {"a partial record after two",
     records_for(numbered_people(2)) + std::string(20, 'x'),
     listing_for(numbered_people(2))},
    {"a name of exactly twenty characters",
     record_bytes("abcdefghijklmnopqrst", 1, 1.0),
     shown("abcdefghijklmnopqrst", "001", "1.00")},
    {"bytes after the terminator are not shown",
     record_bytes(std::string("Jan\0garbage", 11), 1, 1.0),
     shown("Jan", "001", "1.00")},
    {"a name area with no terminator",
     record_bytes("abcdefghijklmnopqrstuvwx", 7, 1.0),
     shown("abcdefghijklmnopqrstuvwx", "007", "1.00")},
    {"control bytes in a name", record_bytes("\x1B[2J\x07Jan\x7F", 1, 1.0),
     shown("?[2J?Jan?", "001", "1.00")},
    {"C1 controls in a UTF-8 listing, lone and encoded",
     record_bytes("\x9B"
                  "31m\x9D"
                  "0;t\x07\xC2\x9B"
                  "J",
                  1, 1.0),
     shown("?31m?0;t??J", "001", "1.00")},
    {"UTF-8 letters whose bytes run 0x80-0x9F kept",
     record_bytes("\xC5\x82\xC4\x87\xE2\x80\x94", 1, 1.0),
     shown("\xC5\x82\xC4\x87\xE2\x80\x94", "001", "1.00")},
    {"UTF-8 and 8-bit names as they are",
     record_bytes("\xC5\xBC"
                  "aba \xB3",
                  1, 1.0),
     shown("\xC5\xBC"
           "aba \xB3",
           "001", "1.00")},
    {"ages",
     record_bytes("a", 7, 0) + record_bytes("b", 42, 0) +
         record_bytes("c", -5, 0) + record_bytes("d", 1234, 0),
     shown("a", "007", "0.00") + shown("b", "042", "0.00") +
         shown("c", "-05", "0.00") + shown("d", "1234", "0.00")},
    {"heights",
     record_bytes("a", 0, 1.8) + record_bytes("b", 0, 1.75) +
         record_bytes("c", 0, 0.0) + record_bytes("d", 0, 2.675) +
         record_bytes("e", 0, -0.001),
     shown("a", "000", "1.80") + shown("b", "000", "1.75") +
         shown("c", "000", "0.00") + shown("d", "000", "2.67") +
         shown("e", "000", "-0.00")},
};

TEST(Listing, BothProgramsListFilesFixedByteForByte) {
  for (const std::string& program : listers) {
    for (const listing_case& c : listing_cases) {
      // Names the program and the case in a failure, since one EXPECT line serves every pair of
      // them.
      SCOPED_TRACE(program + ": " + c.what);
      EXPECT_EQ(listing_of(program, c.file), c.listing);
    }
  }
}

TEST(Listing, OnlyStepListGoesPastTwentyPeople) {
  const std::string file = records_for(numbered_people(25));
  EXPECT_EQ(listing_of(steplist, file), listing_for(numbered_people(25)));
  // People are numbered from 0, so bulklist must show 0 to 19 and leave out 20 to 24 without any
  // other sign in its output.
  EXPECT_EQ(listing_of(bulklist, file), listing_for(numbered_people(20)));
}

// Thousands of people fill the output block several times over; names of
// every length move where it ends.
TEST(Listing, ALongListingIsShownWholeAndInOrder) {
  std::vector<person> people;
  // Names run from 7 bytes ("Osoba 0") to 24, as for 1004, which gets 14 x's and so fills the name
  // area with no terminator. Only steplist is run on them, as bulklist stops at twenty.
  for (int i = 0; i < 5000; ++i)
    people.push_back({"Osoba " + std::to_string(i) + std::string(i % 15, 'x'),
                      i % 120, 1.5 + i % 7});
  EXPECT_EQ(listing_of(steplist, records_for(people)), listing_for(people));
}

// A data file past 2 GiB needs 64-bit file offsets, on 32-bit x86 and on
// Windows too. The file is sparse: three people, then zeros.
TEST(Listing, BothProgramsOpenAFileLargerThanTwoGiB) {
  temp_dir dir;
  write_file(dir.data_file(), records_for(numbered_people(3)));
  // The shift is done in off_t because 1 << 31 does not fit in a 32-bit int. Adding whole records
  // puts the end clearly past 2,147,483,648 bytes.
  const off_t large = (off_t{1} << 31) + 2 * static_cast<off_t>(record_size);
  // Growing a file with truncate fills it with zeros without writing them, so the test needs
  // little disk space. The assertion stops the test where the file system refuses such a size.
  ASSERT_EQ(truncate(dir.data_file().c_str(), large), 0);
  std::string empty_people;
  // A record of zeros reads as an empty name, age 0 and height 0. Starting at 3 leaves room for
  // the three real people, so the whole comes to exactly table_capacity entries.
  for (int i = 3; i < table_capacity; ++i)
    empty_people += shown("", "000", "0.00");
  run_result bulk = run_without_input(bulklist, dir.path());
  EXPECT_TRUE(exited_with(bulk.status, 0));
  EXPECT_EQ(bulk.output, listing_for(numbered_people(3)) + empty_people);
  // steplist would list a hundred million people: its start is enough.
  std::string output = dir.file("steplist.txt");
  // The program is started without waiting for it to end, so this test has to stop it and collect
  // it itself.
  pid_t step = start_with_output_to(steplist, dir.path(), output);
  // The one empty person after the real three shows that steplist has gone on into the zeros.
  std::string start =
      listing_for(numbered_people(3)) + shown("", "000", "0.00");
  // Until it has shown that much, ends, or a generous deadline passes.
  auto shown_so_far = [&output] {
    std::error_code no_file_yet;
    // With an error_code a file that does not exist yet is reported instead of thrown, and counts
    // as size 0 in the wait below.
    auto size = std::filesystem::file_size(output, no_file_yet);
    return no_file_yet ? 0 : size;
  };
  // At 2 ms a turn, 15,000 turns make about 30 seconds. With WNOHANG waitpid returns 0 only while
  // the child is still running, so an early end of the program also ends the wait.
  for (int wait = 0; wait < 15000 && shown_so_far() < start.size() &&
                     waitpid(step, nullptr, WNOHANG) == 0;
       ++wait)
    usleep(2000);
  // The listing is far from done here, so the program is killed, then waited for, so that it no
  // longer writes when the output is read and the folder goes.
  kill(step, SIGKILL);
  waitpid(step, nullptr, 0);
  std::ifstream shown_by_step(output, std::ios::binary);
  // If the output is shorter than expected, the NULs left in the buffer make the comparison fail.
  std::string beginning(start.size(), '\0');
  shown_by_step.read(beginning.data(),
                     static_cast<std::streamsize>(start.size()));
  EXPECT_EQ(beginning, start);
}

// Opening /dev/full succeeds and each write to it fails with ENOSPC, so the program has to notice
// the failed write to end with 1.
TEST(Listing, UnwritableOutputEndsWithStatusOne) {
  for (const std::string& program : listers) {
    SCOPED_TRACE(program);
    temp_dir dir;
    write_file(dir.data_file(), records_for(numbered_people(2)));
    EXPECT_TRUE(
        exited_with(run_with_output_to(program, dir.path(), "/dev/full"), 1));
  }
}

// steplist closes the file only after the key, bulklist before it lists.
TEST(Listing, AtTerminalWaitsForAKey) {
  temp_dir dir;
  // The data file comes from stepentry, not from write_file, so this also checks that the listers
  // read what the entry program stores.
  run_result entry =
      run_piped(stepentry, dir.path(), "Jan\n42\n1.8\ny\nEwa\n30\n1.65\nn\n");
  ASSERT_TRUE(exited_with(entry.status, 0));
  for (const std::string& program : listers) {
    SCOPED_TRACE(program);
    pty_program listing(program, dir.path());
    std::string people =
        shown("Jan", "042", "1.80") + shown("Ewa", "030", "1.65");
    ASSERT_TRUE(listing.wait_for(people)) << listing.text();
    ASSERT_TRUE(listing.wait_until_waiting_for_key());
    // This has to be asked before the key is typed, while the program is still running. The
    // expected answer is true for steplist and false for bulklist.
    EXPECT_EQ(holds_open(listing.pid(), dir.data_file()), program == steplist);
    listing.type("x");
    int status = listing.wait_for_exit();

    EXPECT_TRUE(exited_with(status, 0)) << status;
    EXPECT_TRUE(listing.received().starts_with(paste_marks_on + clear_screen))
        << listing.received();
    // The listing's last line break leaves the cursor where the shell's
    // prompt starts: no empty line before it.
    EXPECT_EQ(listing.text(), people);
    EXPECT_TRUE(
        same_settings(listing.settings_at_exit(), listing.original_settings()));
  }
}

// Ctrl+S and Ctrl+Q pause and resume a long listing as they do for cat,
// before the program reads its key.
TEST(Listing, AtTerminalCtrlSPausesAndCtrlQResumes) {
  temp_dir dir;
  // Each person takes over 40 bytes, so the listing exceeds 800,000 bytes, far more than a
  // terminal holds unread.
  std::vector<person> people = numbered_people(20000);
  write_file(dir.data_file(), records_for(people));
  pty_program listing(steplist, dir.path());
  // The terminal holds a little of the listing, unread: the program is
  // still writing it.
  listing.type("\x13");
  ASSERT_TRUE(listing.wait_until_waiting_for_key()) << "the listing ended";
  std::string listed = listing_for(people);
  // Less than half shown proves that the pause took effect. It has to be checked before Ctrl+Q
  // lets the rest through.
  EXPECT_LT(listing.text().size(), listed.size() / 2);
  listing.type("\x11");
  // The last 100 bytes cover two whole people and part of a third. Their numbers make them unique,
  // so no earlier part of the listing can match.
  ASSERT_TRUE(listing.wait_for(listed.substr(listed.size() - 100)));
  ASSERT_TRUE(listing.wait_until_waiting_for_key());
  listing.type("x");
  EXPECT_TRUE(exited_with(listing.wait_for_exit(), 0));
  // The full comparison shows that the pause lost nothing and that neither control character was
  // echoed into the listing.
  EXPECT_EQ(listing.text(), listed);
  EXPECT_TRUE(
      same_settings(listing.settings_at_exit(), listing.original_settings()));
}

TEST(Listing, DumbTerminalIsNotCleared) {
  temp_dir dir;
  write_file(dir.data_file(), record_bytes("Jan", 42, 1.8));
  pty_program listing(steplist, dir.path(), "dumb");
  ASSERT_TRUE(listing.wait_until_waiting_for_key());
  listing.type("x");
  EXPECT_TRUE(exited_with(listing.wait_for_exit(), 0));
  // Compares the raw bytes received, so a clear-screen or paste-mode sequence would fail the test.
  // Unlike on a terminal that is cleared, a line break follows the listing.
  EXPECT_EQ(listing.received(),
            on_screen(shown("Jan", "042", "1.80")) + "\r\n");
}

struct failure_case {
  const char* what;
  bool directory;  // a directory named fwrite.bin, or nothing at all
};

TEST(Listing, UnreadableDataFileIsReportedAndWaitsForAKey) {
  const failure_case cases[] = {{"no file", false}, {"a directory", true}};
  for (const std::string& program : listers) {
    for (const failure_case& c : cases) {
      SCOPED_TRACE(program + ": " + c.what);
      temp_dir dir;
      if (c.directory) {
        // A directory can be opened for reading on Linux and fails only when it is read, so this
        // case differs from a missing file, yet must give the same message and status.
        ASSERT_EQ(mkdir(dir.data_file().c_str(), 0755), 0);
      }
      const std::string message =
          "Nie mozna otworzyc pliku o nazwie fwrite.bin";

      run_result piped = run_without_input(program, dir.path());
      EXPECT_TRUE(exited_with(piped.status, 1)) << piped.status;
      // Redirected, the message ends without a line break. At the terminal, below, one follows it.
      EXPECT_EQ(piped.output, message);

      pty_program listing(program, dir.path());
      ASSERT_TRUE(listing.wait_for(message));
      ASSERT_TRUE(listing.wait_until_waiting_for_key());
      listing.type("\r");
      EXPECT_TRUE(exited_with(listing.wait_for_exit(), 1));
      EXPECT_TRUE(listing.received().starts_with(paste_marks_on + clear_screen))
          << listing.received();
      EXPECT_EQ(listing.text(), message + "\n");
    }
  }
}

// The whole road, as a person takes it: enter two people, then list them.
TEST(StepEntryThenStepList, AtTerminal) {
  temp_dir dir;
  {
    pty_program entry(stepentry, dir.path());
    ASSERT_TRUE(entry.wait_for_program_mode());
    const char* answers[] = {"Jan", "42", "1.8", "y", "Ewa", "30", "1.65", "n"};
    const char* prompts[] = {
        "Podaj nazwe: ", "Podaj wiek: ", "Podaj wysokosc: ", "(y/n)? "};
    // Eight answers are two people with four questions each, and i % 4 picks the question: i = 5
    // waits for "Podaj wiek: " and types 30. The y/n question, i % 4 == 3, takes a single key, so
    // no Enter is sent after it.
    for (int i = 0; i < 8; ++i) {
      ASSERT_TRUE(entry.wait_for(prompts[i % 4])) << entry.text();
      ASSERT_TRUE(entry.type_echoed(answers[i]));
      if (i % 4 != 3)
        entry.type("\r");
    }
    ASSERT_TRUE(exited_with(entry.wait_for_exit(), 0));
  }
  pty_program list(steplist, dir.path());
  ASSERT_TRUE(list.wait_until_waiting_for_key());
  list.type(" ");
  EXPECT_TRUE(exited_with(list.wait_for_exit(), 0));
  EXPECT_TRUE(list.received().starts_with(paste_marks_on + clear_screen))
      << list.received();
  EXPECT_EQ(list.text(),
            shown("Jan", "042", "1.80") + shown("Ewa", "030", "1.65"));
}

}  // namespace
