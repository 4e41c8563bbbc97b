// The keys of the terminal on POSIX systems, read with poll, and the bytes
// of standard input when it is not a terminal. A change of the window's size
// wakes the wait for a key and comes as a key of its own.
#include "console/posix/keys.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>

#include "console/key_reader.h"
#include "console/posix/screen_output.h"
#include "console/posix/terminal_mode.h"
#include "console/terminal.h"

namespace {

volatile sig_atomic_t resized = 0;
// Written to when the window changes size, to wake the wait for a key.
int resize_pipe[2] = {-1, -1};

void on_resize(int) {
  int saved_errno = errno;
  resized = 1;
  if (write(resize_pipe[1], "", 1) < 0) {
    // Full: a wake is already waiting.
  }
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
      pollfd waits[2] = {{STDIN_FILENO, POLLIN, 0},
                         {resize_pipe[0], POLLIN, 0}};
      int ready = poll(waits, between_keys ? 2 : 1, wait_ms);
      if (ready < 0 && errno == EINTR)
        continue;
      if (ready == 0)
        return no_byte;
      if (between_keys && waits[1].revents != 0) {
        char wakes[16];
        while (read(resize_pipe[0], wakes, sizeof wakes) > 0) {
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

// Standard input in blocks, as large as the reader takes.
class piped_source : public block_source {
 public:
  int read_block(char* into, int room) override {
    for (;;) {
      ssize_t count = read(STDIN_FILENO, into, static_cast<std::size_t>(room));
      if (count < 0 && errno == EINTR)
        continue;
      return count < 0 ? 0 : static_cast<int>(count);
    }
  }
};

}  // namespace

void start_keys(text_encoding encoding, editing_characters editing) {
  terminal_keys = make_key_reader(terminal, encoding, editing);
}

void watch_resizes() {
  if (pipe(resize_pipe) != 0)
    return;
  for (int end : resize_pipe) {
    fcntl(end, F_SETFL, O_NONBLOCK);
    fcntl(end, F_SETFD, FD_CLOEXEC);
  }
  // Restarted, so that output cut by a resize is not lost.
  install_handler(SIGWINCH, on_resize, SA_RESTART);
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
  // A terminal sends a paste at once, its end mark with it: a pause this
  // long means that it sends no more.
  constexpr int paste_gap_ms = 500;
  drop_rest_of_paste(terminal_keys, paste_gap_ms);
}

void drop_rest_of_pasted_terminal_line() {
  drop_rest_of_pasted_line(terminal_keys);
}

block_source& piped_input() {
  static piped_source piped;
  return piped;
}
