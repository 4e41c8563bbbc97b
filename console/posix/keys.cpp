// The keys of the terminal on POSIX systems, read with poll. A change of the
// window's size, and a continue after Ctrl+Z, wake the wait for a key and
// come as keys of their own.
#include "console/posix/keys.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>

#include "console/key_reader.h"
#include "console/posix/screen_output.h"
#include "console/posix/terminal_mode.h"
#include "console/terminal.h"

namespace {

volatile sig_atomic_t resized = 0;
// Written to when the window changes size or the program is continued, to
// wake the wait for a key.
int wake_pipe[2] = {-1, -1};

void wake_the_wait() {
  if (write(wake_pipe[1], "", 1) < 0) {
    // Full: a wake is already waiting.
  }
}

void on_resize(int) {
  int saved_errno = errno;
  resized = 1;
  wake_the_wait();
  errno = saved_errno;
}

// A stop that came just before the wait began, after the check for one,
// would otherwise leave the screen undrawn until the next key.
void on_continue(int) {
  int saved_errno = errno;
  wake_the_wait();
  errno = saved_errno;
}

// Key bytes from the terminal, read one at a time so that no byte of a later
// key is taken from the shell.
class terminal_source : public byte_source {
 public:
  int next_byte(int wait_ms) override {
    for (;;) {
      if (take_continued())
        return resumed;
      // Only between keys: the bytes of one key are read whole.
      bool between_keys = wait_ms == wait_forever;
      if (between_keys && resized)
        return window_changed;
      pollfd waits[2] = {{STDIN_FILENO, POLLIN, 0}, {wake_pipe[0], POLLIN, 0}};
      int ready = poll(waits, between_keys ? 2 : 1, wait_ms);
      if (ready < 0 && errno == EINTR)
        continue;
      if (ready == 0)
        return no_byte;
      if (between_keys && waits[1].revents != 0) {
        char wakes[16];
        while (read(wake_pipe[0], wakes, sizeof wakes) > 0) {
        }
        continue;
      }
      unsigned char byte;
      ssize_t count = read(STDIN_FILENO, &byte, 1);
      if (count == 1)
        return byte;
      if (count < 0 && (errno == EINTR || errno == EAGAIN))
        continue;
      // The window was closed or the connection dropped.
      end_as_hung_up();
    }
  }
};

terminal_source terminal;
key_reader terminal_keys;

}  // namespace

void start_keys(text_encoding encoding, editing_characters editing) {
  terminal_keys = make_key_reader(terminal, encoding, editing);
}

void watch_wakes(bool resizes) {
  if (pipe(wake_pipe) != 0)
    return;
  for (int end : wake_pipe) {
    fcntl(end, F_SETFL, O_NONBLOCK);
    fcntl(end, F_SETFD, FD_CLOEXEC);
  }
  // Restarted, so that output cut by a wake is not lost.
  install_handler(SIGCONT, on_continue, SA_RESTART);
  if (resizes)
    install_handler(SIGWINCH, on_resize, SA_RESTART);
}

bool terminal_key_comes(int wait_ms) {
  if (terminal_keys.pending_count > 0)
    return true;
  timespec start;
  clock_gettime(CLOCK_MONOTONIC, &start);
  for (int left = wait_ms;;) {
    pollfd waits[1] = {{STDIN_FILENO, POLLIN, 0}};
    int ready = poll(waits, 1, left);
    if (ready >= 0 || errno != EINTR)
      return ready > 0;
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    long passed = (now.tv_sec - start.tv_sec) * 1000 +
                  (now.tv_nsec - start.tv_nsec) / 1000000;
    left = passed < wait_ms ? wait_ms - static_cast<int>(passed) : 0;
  }
}

// A key whose bytes came while the window changed size comes once the
// screen has been drawn again, so that it is never echoed elsewhere.
key read_terminal_key() {
  for (;;) {
    key typed = read_key(terminal_keys);
    if (typed.kind == key_kind::resumed) {
      // Drawn again whole, in the window's size of now.
      resized = 0;
      show_screen_after_stop();
      continue;
    }
    if (resized) {
      resized = 0;
      show_screen_after_resize();
    }
    if (typed.kind != key_kind::resized)
      return typed;
  }
}

void finish_paste() {
  drop_rest_of_paste(terminal_keys);
}

block_source& pasted_text() {
  static paste_source paste(terminal_keys);
  return paste;
}
