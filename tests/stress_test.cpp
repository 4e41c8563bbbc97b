// Long and random runs: a huge data file, random typing at the terminal,
// entry runs killed at random moments, and many entry runs at once.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/harness.h"
#include "tests/utf8_oracle.h"

namespace {

const std::string stepentry = program_path("stepentry");
const std::string bulkentry = program_path("bulkentry");
const std::string steplist = program_path("steplist");

TEST(Stress, StepListMemoryDoesNotGrowWithTheFile) {
  long peak[2];
  const int counts[2] = {1000, 1000000};
  for (int run = 0; run < 2; ++run) {
    temp_dir dir;
    std::string records;
    for (int i = 0; i < counts[run]; ++i) {
      person someone = numbered_person(i);
      records += record_bytes(someone.name, someone.age, someone.height);
    }
    write_file(dir.data_file(), records);
    records.clear();

    pty_program listing(steplist, dir.path());
    ASSERT_TRUE(
        listing.wait_for(listing_for({numbered_person(counts[run] - 1)})));
    ASSERT_TRUE(listing.wait_until_waiting_for_key());
    peak[run] = peak_memory_kb(listing.pid());
    listing.type("x");
    EXPECT_TRUE(exited_with(listing.wait_for_exit(), 0));
  }
  ASSERT_GT(peak[0], 0);
  // Fixed storage: the same pages whatever the length of the file.
  EXPECT_LE(peak[1], peak[0] + 256) << peak[0] << " kB for 1,000 records";
}

// A record as only a clean entry run can write it: a name of at most 20
// bytes with no control character as UTF-8 is read, zeros after it and in
// the gap.
std::string fault_in_record(const std::string& record) {
  std::size_t end = record.find('\0');
  if (end == std::string::npos || end > 20)
    return "name not ended by byte 20";
  for (std::size_t i = end; i < 24; ++i) {
    if (record[i] != '\0')
      return "byte after the name not zero";
  }
  if (record.substr(28, 4) != std::string(4, '\0'))
    return "gap not zero";
  const unsigned char* name =
      reinterpret_cast<const unsigned char*>(record.data());
  for (std::size_t i = 0; i < end;) {
    oracle_character c =
        oracle_next_character(name + i, static_cast<int>(end - i));
    if (c.control)
      return "control character in the name";
    i += static_cast<std::size_t>(c.length);
  }
  return "";
}

// Keys as a person might hit them, Ctrl+C now and then; never Ctrl+Z or
// Ctrl+S, which would stop the run.
std::string random_key(std::mt19937& random) {
  static const char* const special[] = {"\r",
                                        "\x7F",
                                        "\x08",
                                        "y",
                                        "y",
                                        "n",
                                        "\x1B[A",
                                        "\x1B[D",
                                        "\x1BOC",
                                        "\x1B[15~",
                                        "\x1B",
                                        "\x1B[1;5C",
                                        "\xC5\xBC",
                                        "\xE2\x82\xAC",
                                        "\xF0\x9F\x98\x80",
                                        "\xC5",
                                        "\xFF",
                                        "\x01",
                                        "\x04",
                                        "\x09",
                                        "\x16",
                                        "\x1F",
                                        "\x00"};
  std::uniform_int_distribution<int> choice(0, 999);
  int pick = choice(random);
  if (pick < 3)
    return "\x03";
  if (pick < 600)
    return std::string(1, static_cast<char>(' ' + pick % 95));
  std::size_t index =
      static_cast<std::size_t>(pick) % (sizeof special / sizeof special[0]);
  return index == sizeof special / sizeof special[0] - 1
             ? std::string(1, '\0')
             : std::string(special[index]);
}

// Types random keys into one entry run until it ends, at most the given
// number of bursts; returns the bursts used.
int type_randomly(pty_program& entry, std::mt19937& random, int bursts) {
  for (int burst = 1; burst <= bursts; ++burst) {
    std::string keys;
    for (int k = std::uniform_int_distribution<int>(1, 6)(random); k > 0; --k)
      keys += random_key(random);
    entry.type(keys);
    if (!entry.wait_until_waiting_for_key())
      return burst;
  }
  // Enough Enters end any run: they finish the person, then answer the
  // question with something other than y.
  entry.type("\r\r\r\r");
  return bursts;
}

TEST(Stress, RandomTypingLeavesAWorkingTerminalAndCleanRecords) {
  for (const std::string& program : {stepentry, bulkentry}) {
    for (unsigned seed : {1u, 2u, 3u}) {
      std::mt19937 random(seed);
      for (int bursts = 300, session = 0; bursts > 0; ++session) {
        SCOPED_TRACE(program + " seed " + std::to_string(seed) + " session " +
                     std::to_string(session));
        temp_dir dir;
        pty_program entry(program, dir.path());
        ASSERT_TRUE(entry.wait_for_program_mode());
        bursts -= type_randomly(entry, random, bursts);
        int status = entry.wait_for_exit();
        EXPECT_TRUE(exited_with(status, 0) || killed_by(status, SIGINT))
            << status;
        EXPECT_TRUE(
            same_settings(entry.settings_at_exit(), entry.original_settings()));
        std::string file = read_file(dir.data_file());
        EXPECT_EQ(file.size() % 40, 0u);
        // bulkentry stores its people when its run ends, so a Ctrl+C finds
        // them stored only in the wait for the rest of a word after the
        // last key: the question was the last prompt.
        if (program == bulkentry && killed_by(status, SIGINT) &&
            !file.empty()) {
          const std::string& text = entry.text();
          std::size_t question = text.rfind("(y/n)? ");
          ASSERT_NE(question, std::string::npos) << text;
          std::size_t name = text.rfind("Podaj nazwe: ");
          EXPECT_TRUE(name == std::string::npos || name < question) << text;
        }
        for (std::size_t at = 0; at + 40 <= file.size(); at += 40)
          EXPECT_EQ(fault_in_record(file.substr(at, 40)), "")
              << "record " << at / 40;
      }
    }
  }
}

TEST(Stress, EntryRunKilledAtRandomMomentsKeepsOnlyWholeRecords) {
  std::mt19937 random(20261222);
  for (int run = 0; run < 40; ++run) {
    bool step = run % 2 == 0;
    SCOPED_TRACE((step ? "stepentry run " : "bulkentry run ") +
                 std::to_string(run));
    // Answers that never end the run: bulkentry never reaches its 20th
    // person.
    const std::vector<person> people = numbered_people(step ? 200 : 19);
    const std::string answers = answers_for(people, "y\n");
    const std::string records = records_for(people);
    std::size_t kill_after =
        std::uniform_int_distribution<std::size_t>(0, answers.size())(random);

    temp_dir dir;
    piped_program entry(step ? stepentry : bulkentry, dir.path());
    for (std::size_t fed = 0; fed < kill_after;) {
      std::size_t chunk = std::min<std::size_t>(
          kill_after - fed,
          std::uniform_int_distribution<std::size_t>(1, 64)(random));
      entry.feed(answers.substr(fed, chunk));
      fed += chunk;
      usleep(std::uniform_int_distribution<unsigned>(0, 200)(random));
    }
    usleep(std::uniform_int_distribution<unsigned>(0, 2000)(random));
    EXPECT_TRUE(killed_by(entry.kill_and_wait(SIGKILL), SIGKILL));

    std::string file = read_file(dir.data_file());
    if (step) {
      EXPECT_EQ(file.size() % 40, 0u);
      EXPECT_EQ(file, records.substr(0, file.size()));
    } else {
      EXPECT_EQ(file, "");
    }
  }
}

// Entry runs started together, each trying the file while the first to
// open it waits for its answers: exactly one stores its people, every other
// one is refused and changes nothing.
TEST(Stress, EntryRunsStartedTogetherLeaveOneRunsPeopleWhole) {
  const int people = 500;
  for (int count : {2, 8, 32}) {
    SCOPED_TRACE(std::to_string(count) + " runs");
    std::vector<std::string> answers(count);
    std::vector<std::string> records(count);
    for (int run = 0; run < count; ++run) {
      std::vector<person> runs_people =
          numbered_people(people, "Run " + std::to_string(run) + " Osoba ");
      answers[run] = answers_for(runs_people);
      records[run] = records_for(runs_people);
    }

    temp_dir dir;
    std::vector<std::unique_ptr<piped_program>> runs;
    for (int run = 0; run < count; ++run)
      runs.push_back(std::make_unique<piped_program>(stepentry, dir.path()));
    // A refused run ends without reading anything; the one that holds the
    // file asks its first question and waits for the answer. Holding the
    // file open is not enough to tell: a run opens it before it tries the
    // lock.
    std::vector<std::string> shown(count);
    for (int run = 0; run < count; ++run)
      shown[run] = runs[run]->read_until("\nPodaj nazwe: ");
    // A refused run holds the file for a moment before it gives up, so one
    // fed here may end before it reads: its answers then go nowhere, and
    // its status and output tell what it did.
    signal(SIGPIPE, SIG_IGN);
    for (int run = 0; run < count; ++run) {
      try {
        if (!runs[run]->has_ended())
          runs[run]->feed(answers[run]);
      } catch (const std::runtime_error&) {
      }
    }

    int stored_by = -1;
    for (int run = 0; run < count; ++run) {
      SCOPED_TRACE("run " + std::to_string(run));
      run_result result = runs[run]->finish();
      result.output = shown[run] + result.output;
      if (exited_with(result.status, 0)) {
        EXPECT_EQ(stored_by, -1) << "run " << stored_by << " stored too";
        stored_by = run;
        EXPECT_EQ(result.output, piped_dialogue(people));
      } else {
        EXPECT_TRUE(exited_with(result.status, 1)) << result.status;
        EXPECT_EQ(result.output, "\n Nie mozna otworzyc pliku fwrite.bin");
      }
    }
    ASSERT_NE(stored_by, -1);
    EXPECT_EQ(read_file(dir.data_file()), records[stored_by]);
  }
}

}  // namespace
