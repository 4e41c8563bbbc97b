// The data file under faults: a second entry run beside a running one,
// writes that fail partway through a record, a program started with a
// standard stream closed or redirected onto the data file, and a data file
// that is a FIFO.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/harness.h"

namespace {

const std::string stepentry = program_path("stepentry");
const std::string bulkentry = program_path("bulkentry");
const std::string steplist = program_path("steplist");
const std::string bulklist = program_path("bulklist");

const std::string open_failure = "\n Nie mozna otworzyc pliku fwrite.bin";
const std::string listing_open_failure =
    "Nie mozna otworzyc pliku o nazwie fwrite.bin";
const std::string no_answers = "\n Nie mozna czytac odpowiedzi";
const std::string write_failure = "\n Nie mozna zapisac pliku fwrite.bin";
// What stepentry asks of the person whose record it fails to write.
const std::string questions_before_the_write =
    "\nPodaj nazwe: \nPodaj wiek: \nPodaj wysokosc: ";

TEST(EntryLockThroughPipes, SecondRunBesideARunningStepEntryIsRefused) {
  temp_dir dir;
  piped_program first(stepentry, dir.path());
  first.feed("Jan\n42\n1.8\ny\n");
  ASSERT_TRUE(wait_for_file_size(dir.data_file(), 40));
  const std::string stored = record_bytes("Jan", 42, 1.8);

  for (const std::string& program : {stepentry, bulkentry}) {
    SCOPED_TRACE(program);
    run_result second = run_piped(program, dir.path(), "Ewa\n30\n1.65\nn\n");
    EXPECT_TRUE(exited_with(second.status, 1)) << second.status;
    EXPECT_EQ(second.output, open_failure);
    EXPECT_EQ(read_file(dir.data_file()), stored);
  }
  for (const std::string& lister : {steplist, bulklist}) {
    SCOPED_TRACE(lister);
    run_result listing = run_without_input(lister, dir.path());
    EXPECT_TRUE(exited_with(listing.status, 0)) << listing.status;
    EXPECT_EQ(listing.output, listing_of(lister, stored));
  }

  first.feed("Ola\n25\n1.6\nn\n");
  run_result rest = first.finish();
  EXPECT_TRUE(exited_with(rest.status, 0)) << rest.status;
  EXPECT_EQ(rest.output, piped_dialogue(2));
  EXPECT_EQ(read_file(dir.data_file()), stored + record_bytes("Ola", 25, 1.6));
}

// A device such as /dev/full has no list to keep from another run: entry
// runs that write to it at once each get its own write failure, not the
// lock's refusal.
TEST(EntryLockThroughPipes, DeviceIsNotHeldByARun) {
  temp_dir first_dir;
  temp_dir second_dir;
  for (const temp_dir* dir : {&first_dir, &second_dir})
    ASSERT_EQ(symlink("/dev/full", dir->data_file().c_str()), 0);
  piped_program first(bulkentry, first_dir.path());
  first.feed("Jan\n");
  ASSERT_TRUE(first.read_until("\nPodaj wiek: ").ends_with("Podaj wiek: "));
  run_result second =
      run_piped(stepentry, second_dir.path(), "Ewa\n30\n1.65\nn\n");
  EXPECT_TRUE(exited_with(second.status, 1)) << second.status;
  EXPECT_EQ(second.output, questions_before_the_write + write_failure);
  first.feed("42\n1.8\nn\n");
  run_result rest = first.finish();
  EXPECT_TRUE(exited_with(rest.status, 1)) << rest.status;
  EXPECT_TRUE(rest.output.ends_with(write_failure)) << rest.output;
}

TEST(EntryLockAtTerminal, RefusedRunWaitsForAKey) {
  temp_dir dir;
  piped_program first(stepentry, dir.path());
  first.feed("Jan\n42\n1.8\ny\n");
  ASSERT_TRUE(wait_for_file_size(dir.data_file(), 40));

  pty_program second(stepentry, dir.path());
  ASSERT_TRUE(second.wait_for(open_failure)) << second.text();
  ASSERT_TRUE(second.wait_until_waiting_for_key()) << second.text();
  second.type("x");
  EXPECT_TRUE(exited_with(second.wait_for_exit(), 1));
  EXPECT_EQ(read_file(dir.data_file()), record_bytes("Jan", 42, 1.8));
}

struct limit_case {
  const char* what;
  const std::string& program;
  int people;
  long limit;
  int whole_records;
};

// SIGXFSZ is at its default action, as a shell leaves it: a program that
// let it kill it would leave part of a record.
TEST(WriteFailure, FileSizeLimitInsideARecordLeavesWholeRecordsOnly) {
  const limit_case cases[] = {
      {"stepentry, inside the third record", stepentry, 3, 100, 2},
      {"stepentry, inside the first record", stepentry, 2, 20, 0},
      {"bulkentry, inside the third record", bulkentry, 3, 100, 2},
      {"bulkentry, inside the first record", bulkentry, 2, 20, 0},
  };
  for (const limit_case& c : cases) {
    SCOPED_TRACE(c.what);
    temp_dir dir;
    run_result result = run_piped_with_file_size_limit(
        c.program, dir.path(), answers_for(numbered_people(c.people)), c.limit);
    EXPECT_TRUE(exited_with(result.status, 1)) << result.status;
    if (c.program == stepentry)
      EXPECT_EQ(result.output, piped_dialogue(c.whole_records) +
                                   questions_before_the_write + write_failure);
    else
      EXPECT_EQ(result.output, piped_dialogue(c.people) + write_failure);
    EXPECT_EQ(read_file(dir.data_file()),
              records_for(numbered_people(c.whole_records)));
  }
}

// At a terminal the failure is shown and waits for a key before the end.
TEST(WriteFailure, FileSizeLimitAtTheTerminalIsShownAndWaitsForAKey) {
  const limit_case cases[] = {
      {"stepentry, inside the third record", stepentry, 3, 100, 2},
      {"bulkentry, inside the third record", bulkentry, 3, 100, 2},
  };
  for (const limit_case& c : cases) {
    SCOPED_TRACE(c.what);
    temp_dir dir;
    pty_options options;
    options.file_size_limit = c.limit;
    pty_program program(c.program, dir.path(), options);
    const std::vector<person> people = numbered_people(c.people);
    for (int i = 0; i < c.people; ++i) {
      ASSERT_TRUE(program.wait_for("Podaj nazwe: "));
      program.type(people[i].name + "\r" + age_answer(people[i]) + "\r" +
                   height_answer(people[i]) + "\r");
      // stepentry writes each person before it asks whether to add more.
      if (c.program == stepentry && i == c.whole_records)
        break;
      ASSERT_TRUE(program.wait_for("(y/n)? "));
      program.type(i + 1 < c.people ? "y" : "n");
    }
    bool shown = program.wait_for_while_running(write_failure);
    EXPECT_TRUE(shown) << program.text();
    if (shown) {
      ASSERT_TRUE(program.wait_until_waiting_for_key());
      program.type("x");
    }
    int status = program.wait_for_exit();
    EXPECT_TRUE(exited_with(status, 1)) << status;
    EXPECT_EQ(read_file(dir.data_file()),
              records_for(numbered_people(c.whole_records)));
  }
}

// A tmpfs of 64 KiB mounted on a directory in a mount namespace of this
// test's own, so that nothing outside the test ever sees it, and it goes
// with the test's process at the latest.
class small_tmpfs {
 public:
  explicit small_tmpfs(const std::string& path) : path_(path) {
    if (unshare(CLONE_NEWNS) != 0)
      error_ = "unshare(CLONE_NEWNS)";
    else if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      error_ = "making the mounts private";
    else if (mount("tmpfs", path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                   "size=64k") != 0)
      error_ = "mount -t tmpfs";
    else
      mounted_ = true;
    if (!mounted_)
      error_ += ": " + std::string(std::strerror(errno)) +
                "; mounting a small tmpfs for this test needs root (or "
                "CAP_SYS_ADMIN) and a root directory that is a mount point";
  }
  ~small_tmpfs() {
    if (mounted_)
      umount2(path_.c_str(), MNT_DETACH);
  }
  small_tmpfs(const small_tmpfs&) = delete;
  small_tmpfs& operator=(const small_tmpfs&) = delete;

  // Why mounting failed, or empty.
  const std::string& error() const {
    return error_;
  }

 private:
  std::string path_;
  std::string error_;
  bool mounted_ = false;
};

TEST(WriteFailure, FullDiskLeavesWholeRecordsOnly) {
  temp_dir dir;
  small_tmpfs disk(dir.path());
  // Where the test may not mount one (not root, or in a chroot, whose "/" is
  // no mount point of its own), the file size limit above stands in for it.
  if (!disk.error().empty())
    GTEST_SKIP() << disk.error();
  const std::vector<person> people = numbered_people(2000);
  run_result result = run_piped(stepentry, dir.path(), answers_for(people));
  std::string file = read_file(dir.data_file());
  int whole_records = static_cast<int>(file.size() / 40);

  EXPECT_TRUE(exited_with(result.status, 1)) << result.status;
  EXPECT_EQ(file.size() % 40, 0u) << file.size();
  EXPECT_GT(whole_records, 0);
  EXPECT_EQ(file, records_for(people).substr(0, file.size()));
  EXPECT_EQ(result.output, piped_dialogue(whole_records) +
                               questions_before_the_write + write_failure);
}

// Started with standard input, output or error closed (`stepentry >&-`),
// a program never writes its dialogue into the data file, nor reads from
// it: the closed stream stays closed.
TEST(ClosedStream, IsNeverTheDataFile) {
  const std::string readme = "Jan\n42\n1.8\ny\nEwa\n30\n1.65\nn\n";
  const std::string people =
      record_bytes("Jan", 42, 1.8) + record_bytes("Ewa", 30, 1.65);
  const struct {
    const char* what;
    const std::string& program;
    int stream;
    std::string file_before;
    int status;
    std::string output;  // where the output is open
    std::string file;
  } cases[] = {
      {"stepentry >&-", stepentry, STDOUT_FILENO, "", 0, "", people},
      {"bulkentry >&-", bulkentry, STDOUT_FILENO, "", 0, "", people},
      // A listing that cannot be written ends with status 1.
      {"steplist >&-", steplist, STDOUT_FILENO, people, 1, "", people},
      {"bulklist >&-", bulklist, STDOUT_FILENO, people, 1, "", people},
      {"stepentry 2>&-", stepentry, STDERR_FILENO, "", 0, piped_dialogue(2),
       people},
      {"bulkentry 2>&-", bulkentry, STDERR_FILENO, "", 0, piped_dialogue(2),
       people},
      {"steplist 2>&-", steplist, STDERR_FILENO, people, 0,
       listing_of(steplist, people), people},
      // With no answers to read, the earlier list is kept.
      {"stepentry <&-", stepentry, STDIN_FILENO, people, 1, no_answers, people},
      {"bulklist <&-", bulklist, STDIN_FILENO, people, 0,
       listing_of(bulklist, people), people},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    temp_dir dir;
    if (!c.file_before.empty())
      write_file(dir.data_file(), c.file_before);
    run_result result =
        run_with_closed_stream(c.program, dir.path(), c.stream, readme);
    EXPECT_TRUE(exited_with(result.status, c.status)) << result.status;
    EXPECT_EQ(result.output, c.output);
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(read_file(dir.data_file()), c.file);
  }
}

// Where a shell's redirect puts a standard stream of a program.
enum class place {
  pipe,
  closed,            // <&-
  directory,         // < somedir
  data_file,         // > fwrite.bin
  end_of_data_file,  // >> fwrite.bin
  from_data_file,    // < fwrite.bin
  from_link,         // < a symbolic link to fwrite.bin
};

// The descriptor that the redirect gives the stream, or inherited_stream
// for a pipe of the test's own.
int open_place(place where, const temp_dir& dir) {
  int fd = -1;
  switch (where) {
    case place::pipe:
      return inherited_stream;
    case place::closed:
      return closed_stream;
    case place::directory:
      mkdir(dir.file("somedir").c_str(), 0755);
      fd =
          open(dir.file("somedir").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      break;
    case place::data_file:
      fd = open(dir.data_file().c_str(),
                O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      break;
    case place::end_of_data_file:
      fd = open(dir.data_file().c_str(),
                O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
      break;
    case place::from_data_file:
      fd = open(dir.data_file().c_str(), O_RDONLY | O_CLOEXEC);
      break;
    case place::from_link:
      if (symlink("fwrite.bin", dir.file("list").c_str()) != 0)
        throw std::runtime_error(std::string("symlink: ") +
                                 std::strerror(errno));
      fd = open(dir.file("list").c_str(), O_RDONLY | O_CLOEXEC);
      break;
  }
  if (fd < 0)
    throw std::runtime_error(std::string("open: ") + std::strerror(errno));
  return fd;
}

// A program whose standard output or error is the data file writes
// nothing there: it says it cannot open the file on the other of the two,
// if either, and ends at once. An entry program with no answers to read
// says so before it opens the file, and so does one whose answers would be
// the data file itself. The earlier list stays whole, or as empty as `>`
// left it.
TEST(Redirect, OntoTheDataFileOrFromNoAnswersIsRefused) {
  const std::string earlier = records_for(numbered_people(2));
  const std::string answers = answers_for(numbered_people(3));
  const struct {
    const char* what;
    const std::string& program;
    place input;
    place output;
    place errors;
    std::string on_output;
    std::string on_errors;
  } cases[] = {
      {"stepentry > fwrite.bin", stepentry, place::pipe, place::data_file,
       place::pipe, "", open_failure},
      {"stepentry >> fwrite.bin", stepentry, place::pipe,
       place::end_of_data_file, place::pipe, "", open_failure},
      {"bulkentry >> fwrite.bin", bulkentry, place::pipe,
       place::end_of_data_file, place::pipe, "", open_failure},
      {"stepentry 2>> fwrite.bin", stepentry, place::pipe, place::pipe,
       place::end_of_data_file, open_failure, ""},
      {"bulkentry > fwrite.bin 2>&1", bulkentry, place::pipe, place::data_file,
       place::end_of_data_file, "", ""},
      {"steplist > fwrite.bin", steplist, place::pipe, place::data_file,
       place::pipe, "", listing_open_failure},
      {"steplist >> fwrite.bin", steplist, place::pipe, place::end_of_data_file,
       place::pipe, "", listing_open_failure},
      {"bulklist >> fwrite.bin", bulklist, place::pipe, place::end_of_data_file,
       place::pipe, "", listing_open_failure},
      {"bulklist 2>> fwrite.bin", bulklist, place::pipe, place::pipe,
       place::end_of_data_file, listing_open_failure, ""},
      {"steplist >> fwrite.bin 2>&1", steplist, place::pipe,
       place::end_of_data_file, place::end_of_data_file, "", ""},
      {"bulkentry <&-", bulkentry, place::closed, place::pipe, place::pipe,
       no_answers, ""},
      {"stepentry < somedir", stepentry, place::directory, place::pipe,
       place::pipe, no_answers, ""},
      {"bulkentry < somedir", bulkentry, place::directory, place::pipe,
       place::pipe, no_answers, ""},
      {"stepentry <&- >> fwrite.bin", stepentry, place::closed,
       place::end_of_data_file, place::pipe, "", no_answers},
      {"stepentry < fwrite.bin", stepentry, place::from_data_file, place::pipe,
       place::pipe, no_answers, ""},
      {"bulkentry < fwrite.bin", bulkentry, place::from_data_file, place::pipe,
       place::pipe, no_answers, ""},
      {"stepentry < a link to fwrite.bin", stepentry, place::from_link,
       place::pipe, place::pipe, no_answers, ""},
      {"bulkentry < a link to fwrite.bin", bulkentry, place::from_link,
       place::pipe, place::pipe, no_answers, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    temp_dir dir;
    write_file(dir.data_file(), earlier);
    int streams[3];
    const place places[3] = {c.input, c.output, c.errors};
    for (int stream = 0; stream < 3; ++stream)
      streams[stream] = open_place(places[stream], dir);
    run_result result =
        run_with_streams(c.program, dir.path(), streams, answers);
    for (int fd : streams)
      if (fd >= 0)
        close(fd);
    bool cut_by_the_shell =
        c.output == place::data_file || c.errors == place::data_file;
    EXPECT_TRUE(exited_with(result.status, 1)) << result.status;
    EXPECT_EQ(result.output, c.on_output);
    EXPECT_EQ(result.errors, c.on_errors);
    EXPECT_EQ(read_file(dir.data_file()), cut_by_the_shell ? "" : earlier);
  }
}

// Opening a FIFO would wait for a second program at its other end, on a
// cleared screen; each program refuses it at once, as a file it cannot
// open. One that a reader holds open is not written to either.
TEST(FifoDataFile, EveryProgramRefusesItAtOnce) {
  const struct {
    const char* what;
    const std::string& program;
    bool read_at_the_other_end;
    const std::string& message;
  } cases[] = {
      {"stepentry", stepentry, false, open_failure},
      {"bulkentry", bulkentry, false, open_failure},
      {"steplist", steplist, false, listing_open_failure},
      {"bulklist", bulklist, false, listing_open_failure},
      {"stepentry, with a reader", stepentry, true, open_failure},
      {"bulkentry, with a reader", bulkentry, true, open_failure},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    temp_dir dir;
    ASSERT_EQ(mkfifo(dir.data_file().c_str(), 0644), 0);
    int reader = -1;
    if (c.read_at_the_other_end)
      reader = open(dir.data_file().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    pty_program program(c.program, dir.path());
    ASSERT_TRUE(program.wait_for_while_running(c.message)) << program.text();
    ASSERT_TRUE(program.wait_until_waiting_for_key()) << program.text();
    program.type("x");
    int status = program.wait_for_exit();
    EXPECT_TRUE(exited_with(status, 1)) << status;
    if (reader >= 0) {
      char byte;
      EXPECT_LE(read(reader, &byte, 1), 0);
      close(reader);
    }
  }
}

}  // namespace
