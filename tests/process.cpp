/*
 * Forks children set up as the tests ask, and gathers their output and wait status. run_process
 * makes the pipes and calls start_process, which forks; in the child, become applies the setup in
 * a fixed order and ends in execvp or a function's return. The parent closes its copies of the
 * child's pipe ends, writes the input, and lets collect_output read until end of file or the
 * deadline and then reap the child. The pipes are close-on-exec, so the command keeps just the
 * copies that dup2 made.
 */
#include "tests/process.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

#include "tests/deadline.h"

namespace {

// Reads errno for the message, so ok has to come from the call made just before.
void check(bool ok, const char* what) {
  if (!ok)
    throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

// exec keeps a signal ignored; a handled one goes back to its default.
void reset_ignored_signals() {
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    struct sigaction action;
    if (sigaction(signal_number, nullptr, &action) == 0 &&
        action.sa_handler == SIG_IGN)
      signal(signal_number, SIG_DFL);
  }
}

// In the child: becomes the foreground job of its terminal. It is not yet
// that, so it would be stopped for asking, but for SIGTTOU ignored.
void become_foreground_job() {
  setpgid(0, 0);
  signal(SIGTTOU, SIG_IGN);
  tcsetpgrp(STDIN_FILENO, getpid());
}

[[noreturn]] void exec_words(std::vector<std::string> words) {
  std::vector<char*> arguments;
  for (std::string& word : words)
    arguments.push_back(word.data());
  arguments.push_back(nullptr);
  execvp(arguments[0], arguments.data());
  // Reached when execvp has failed; _exit skips the exit handlers and the stdio buffers copied
  // from the test at the fork.
  _exit(127);
}

// In the child: everything the setup asks for, then the command.
[[noreturn]] void become(const process_setup& setup) {
  // Comes before the streams are replaced, because tcsetpgrp needs standard input to be the
  // terminal still.
  if (setup.foreground_job)
    become_foreground_job();
  for (int stream = 0; stream < 3; ++stream) {
    if (setup.streams[stream] == closed_stream)
      close(stream);
    else if (setup.streams[stream] != inherited_stream)
      dup2(setup.streams[stream], stream);
  }
  // Also takes back the ignored SIGTTOU of become_foreground_job. It has to precede the next loop,
  // whose ignored signals it would otherwise reset.
  reset_ignored_signals();
  for (int signal_number : setup.ignored_signals)
    signal(signal_number, SIG_IGN);
  if (setup.file_size_limit >= 0) {
    rlim_t limit = static_cast<rlim_t>(setup.file_size_limit);
    rlimit value = {limit, limit};
    if (setrlimit(RLIMIT_FSIZE, &value) != 0)
      _exit(125);
  }
  // Split at the first equals sign: "A=b=c" sets A to "b=c". A PATH set here already counts when
  // execvp looks for the command.
  for (const std::string& setting : setup.environment) {
    std::string::size_type equals = setting.find('=');
    setenv(setting.substr(0, equals).c_str(),
           setting.substr(equals + 1).c_str(), 1);
  }
  if (!setup.dir.empty() && chdir(setup.dir.c_str()) != 0)
    _exit(126);
  if (setup.instead)
    _exit(setup.instead());
  exec_words(setup.words);
}

}  // namespace

pid_t start_process(const process_setup& setup) {
  pid_t child;
  if (setup.terminal_master != nullptr) {
    termios settings = setup.terminal_settings;
    winsize size = setup.terminal_size;
    child = forkpty(setup.terminal_master, nullptr, &settings, &size);
    check(child >= 0, "forkpty");
    // Keeps the master side out of commands started later, where an open copy would outlive the
    // test's own.
    if (child > 0)
      fcntl(*setup.terminal_master, F_SETFD, FD_CLOEXEC);
  } else {
    child = fork();
    check(child >= 0, "fork");
  }
  if (child == 0)
    become(setup);
  return child;
}

int wait_for_process(pid_t pid) {
  int status = -1;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

run_result run_process(process_setup setup, const std::string* input,
                       bool keep_errors) {
  int to_child[2] = {-1, -1};
  int from_child[2];
  int errors_from_child[2] = {-1, -1};
  if (input != nullptr)
    check(pipe2(to_child, O_CLOEXEC) == 0, "pipe");
  check(pipe2(from_child, O_CLOEXEC) == 0, "pipe");
  if (keep_errors)
    check(pipe2(errors_from_child, O_CLOEXEC) == 0, "pipe");
  if (input != nullptr)
    setup.streams[STDIN_FILENO] = to_child[0];
  // Where the setup gives the stream itself, the child's command gets no copy of the pipe's write
  // end, so the output reads as empty.
  if (setup.streams[STDOUT_FILENO] == inherited_stream)
    setup.streams[STDOUT_FILENO] = from_child[1];
  if (keep_errors && setup.streams[STDERR_FILENO] == inherited_stream)
    setup.streams[STDERR_FILENO] = errors_from_child[1];
  pid_t child = start_process(setup);
  // A write end left open in the parent would keep collect_output from seeing end of file.
  close(from_child[1]);
  if (keep_errors)
    close(errors_from_child[1]);
  if (input != nullptr) {
    close(to_child[0]);
    // The inputs of the tests fit into a pipe's buffer, so writing all of
    // it first cannot block on a child that waits for its output to be
    // read. A child may end without reading all of its input.
    signal(SIGPIPE, SIG_IGN);
    [[maybe_unused]] ssize_t written =
        write(to_child[1], input->data(), input->size());
    close(to_child[1]);
  }
  return collect_output(child, from_child[0], errors_from_child[0]);
}

run_result collect_output(pid_t child, int output, int errors) {
  run_result result{};
  deadline end;
  // poll passes over a negative descriptor: that is how a finished stream, or errors left at -1,
  // drops out.
  pollfd streams[2] = {{output, POLLIN, 0}, {errors, POLLIN, 0}};
  std::string* texts[2] = {&result.output, &result.errors};
  char chunk[4096];
  while (streams[0].fd >= 0 || streams[1].fd >= 0) {
    int count = poll(streams, 2, end.remaining_ms());
    if (count < 0 && errno == EINTR)
      continue;
    if (count == 0) {
      kill(child, SIGKILL);
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (streams[i].fd < 0 || streams[i].revents == 0)
        continue;
      ssize_t got = read(streams[i].fd, chunk, sizeof chunk);
      if (got < 0 && errno == EINTR)
        continue;
      // The master side of a terminal reports EIO once the other side is closed, so a failed read
      // ends the stream too.
      if (got <= 0) {
        close(streams[i].fd);
        streams[i].fd = -1;
        continue;
      }
      texts[i]->append(chunk, static_cast<std::size_t>(got));
    }
  }
  for (pollfd& stream : streams)
    if (stream.fd >= 0)
      close(stream.fd);
  result.status = wait_for_process(child);
  return result;
}

std::string command_output(const std::vector<std::string>& words) {
  process_setup setup;
  setup.words = words;
  run_result result = run_process(setup, nullptr);
  if (!exited_with(result.status, 0)) {
    std::string command;
    for (const std::string& word : words)
      command += " " + word;
    throw std::runtime_error("failed:" + command);
  }
  return result.output;
}

void write_all(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // A write may take part of the bytes: if 65536 of 100000 go out, the next round starts at
    // 65536 and offers the remaining 34464.
    ssize_t count = write(fd, bytes.data() + done, bytes.size() - done);
    if (count < 0 && errno == EINTR)
      continue;
    check(count > 0, "write");
    done += static_cast<std::size_t>(count);
  }
}

bool exited_with(int status, int code) {
  return WIFEXITED(status) && WEXITSTATUS(status) == code;
}

bool killed_by(int status, int signal_number) {
  return WIFSIGNALED(status) && WTERMSIG(status) == signal_number;
}
