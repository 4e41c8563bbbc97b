// The command line of every program: help and the version on request,
// anything else refused, and in no case a run that touches the data file,
// clears the screen or waits for a key.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/harness.h"

namespace {

const char* const programs[] = {"stepentry", "bulkentry", "steplist",
                                "bulklist"};

// A saved list that a run must leave as it is.
std::string saved_list() {
  return record_bytes("Jan", 42, 1.8) + record_bytes("Ewa", 30, 1.65);
}

// Answers that an entry run would store, replacing the list.
const std::string answers = "Ola\n7\n1.2\nn\n";

int count_of(const std::string& text, char c) {
  int count = 0;
  for (char in_text : text)
    count += in_text == c;
  return count;
}

TEST(Arguments, HelpAndVersionLeaveTheDataAlone) {
  for (const std::string name : programs) {
    SCOPED_TRACE(name);
    temp_dir dir;
    write_file(dir.data_file(), saved_list());
    run_result help =
        run_with_arguments(program_path(name), dir.path(), {"--help"}, answers);
    EXPECT_TRUE(exited_with(help.status, 0)) << help.status;
    EXPECT_EQ(
        help.output.rfind("Uzycie: " + name + " [--help | --version]\n", 0), 0u)
        << help.output;
    EXPECT_NE(help.output.find("fwrite.bin"), std::string::npos);
    // Its last line says where to read more, from the clone and once
    // installed; the page it names is there in the clone.
    const std::string more = "Wiecej: man -l man/" + name +
                             ".1 w katalogu zrodel, po instalacji man " + name +
                             "\n";
    EXPECT_TRUE(help.output.ends_with(more)) << help.output;
    EXPECT_TRUE(std::filesystem::is_regular_file(
        std::filesystem::path(PEOPLE_SOURCE_DIR) / "man" / (name + ".1")));
    EXPECT_EQ(help.errors, "");
    run_result version = run_with_arguments(program_path(name), dir.path(),
                                            {"--version"}, answers);
    EXPECT_TRUE(exited_with(version.status, 0)) << version.status;
    EXPECT_EQ(version.output, name + " " PEOPLE_VERSION "\n");
    EXPECT_EQ(version.errors, "");
    EXPECT_EQ(read_file(dir.data_file()), saved_list());
  }
}

TEST(Arguments, AnythingElseIsRefusedOnOneLineWithStatusTwo) {
  const std::vector<std::string> refused[] = {
      {"-h"},
      {"other.bin"},
      {"--help", "--version"},
      {"--vers"},
      {"--version", "-v"},
      {""},
      {"--"},
      {"-"},
      {"help"},
  };
  for (const std::string name : programs) {
    for (const std::vector<std::string>& arguments : refused) {
      SCOPED_TRACE(name + " " + arguments[0]);
      temp_dir dir;
      write_file(dir.data_file(), saved_list());
      run_result result = run_with_arguments(program_path(name), dir.path(),
                                             arguments, answers);
      EXPECT_TRUE(exited_with(result.status, 2)) << result.status;
      EXPECT_EQ(result.output, "");
      EXPECT_EQ(count_of(result.errors, '\n'), 1) << result.errors;
      EXPECT_EQ(result.errors.back(), '\n');
      EXPECT_NE(result.errors.find(name + " --help"), std::string::npos)
          << result.errors;
      EXPECT_EQ(read_file(dir.data_file()), saved_list());
    }
  }
}

TEST(Arguments, AtATerminalNothingIsClearedAndNoKeyIsAwaited) {
  const struct {
    const char* argument;
    int status;
  } cases[] = {{"--help", 0}, {"--version", 0}, {"--bogus", 2}};
  for (const std::string name : programs) {
    for (const auto& c : cases) {
      SCOPED_TRACE(name + " " + c.argument);
      temp_dir dir;
      write_file(dir.data_file(), saved_list());
      pty_program program(program_path(name), dir.path(), "xterm", "C.UTF-8",
                          {c.argument});
      // Nothing is typed: a program that waited for a key would never end.
      EXPECT_TRUE(exited_with(program.wait_for_exit(), c.status));
      EXPECT_EQ(program.received().find('\033'), std::string::npos)
          << program.received();
      EXPECT_EQ(read_file(dir.data_file()), saved_list());
    }
  }
}

}  // namespace
