// The programs under test, run as the tests run them: in a directory of
// their own, through pipes, with a standard stream closed or their output
// going to a file.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "tests/process.h"

// Where the program under test was built.
std::string program_path(const std::string& name);

// A helper program of the tests, built with them.
std::string test_tool_path(const std::string& name);

// The words that run the program: PEOPLE_TEST_WRAPPER's, if it is set (a
// memory checker, Wine), then the program.
std::vector<std::string> program_command(const std::string& program);

// Limits the size of the files the program writes to limit bytes, as
// `ulimit -f` does, with SIGXFSZ at its default action, as a shell leaves
// it: a program that does not ignore it dies of it. A Windows program under
// Wine knows no such signal, and Wine leaves it as it finds it: there it is
// ignored, as Windows has it.
void limit_file_size(process_setup& setup, long limit);

// Runs the program in dir with input on a pipe as its standard input and its
// standard output on another pipe.
run_result run_piped(const std::string& program, const std::string& dir,
                     const std::string& input);

// Runs the program in dir with these arguments and input, as run_piped
// does, keeping its standard error apart.
run_result run_with_arguments(const std::string& program,
                              const std::string& dir,
                              const std::vector<std::string>& arguments,
                              const std::string& input);

// As run_piped, with the size of any file the program writes limited to
// limit bytes, as limit_file_size sets it.
run_result run_piped_with_file_size_limit(const std::string& program,
                                          const std::string& dir,
                                          const std::string& input, long limit);

// Runs the program in dir with one of its standard streams (a descriptor
// from 0 to 2) closed, as `program >&-` does; the other two are pipes, with
// input on standard input, and its standard error kept apart.
run_result run_with_closed_stream(const std::string& program,
                                  const std::string& dir, int stream,
                                  const std::string& input);

// Runs the program in dir with its standard streams as streams gives them
// (descriptors, or closed_stream), as a shell's redirects leave them; where
// one is inherited_stream, input goes to standard input on a pipe, and
// standard output and error are read from pipes, kept apart.
run_result run_with_streams(const std::string& program, const std::string& dir,
                            const int (&streams)[3], const std::string& input);

// Runs the program in dir with no standard input at all.
run_result run_without_input(const std::string& program,
                             const std::string& dir);

// Runs the program in dir with no standard input and its standard output
// going to the file at output_path; returns the wait status.
int run_with_output_to(const std::string& program, const std::string& dir,
                       const std::string& output_path);

// Starts the program as run_with_output_to does, without waiting for it.
pid_t start_with_output_to(const std::string& program, const std::string& dir,
                           const std::string& output_path);

// Whether the process holds the file open.
bool holds_open(pid_t pid, const std::string& path);

// The most memory the running process has held, in kB, as the kernel
// counts it for the program itself.
long peak_memory_kb(pid_t pid);

// A program whose standard input stays open on a pipe until the test closes
// it, for tests that act while the program is waiting for more.
class piped_program {
 public:
  piped_program(const std::string& program, const std::string& dir);
  ~piped_program();
  piped_program(const piped_program&) = delete;
  piped_program& operator=(const piped_program&) = delete;

  pid_t pid() const {
    return pid_;
  }
  void feed(const std::string& bytes);
  // Reads the program's output until it ends with text, or until a
  // generous deadline; returns what was read, which finish then leaves out.
  std::string read_until(const std::string& text);
  // Ends the input, then returns all the program's output and its status
  // once it has ended.
  run_result finish();
  // Whether the program has ended; it is still left to be waited for.
  bool has_ended() const;
  int kill_and_wait(int signal_number);

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
};
