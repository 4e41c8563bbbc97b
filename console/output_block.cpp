/*
 * Text collects in one static block and reaches show_text in the order it was added, whether
 * copied in or written in place between output_room and keep_output.
 */
#include "console/output_block.h"

#include <cstring>

#include "console/terminal.h"

namespace {

char block[output_block_size];
char* block_end = block;
bool write_failed = false;

void write_block() {
  std::size_t used = static_cast<std::size_t>(block_end - block);
  if (used > 0 && !show_text(block, used))
    write_failed = true;
  // Emptied even after a failed write, so that text is not tried again.
  block_end = block;
}

std::size_t room() {
  return static_cast<std::size_t>(block + output_block_size - block_end);
}

}  // namespace

char* output_room(std::size_t size) {
  if (room() < size)
    write_block();
  return block_end;
}

void keep_output(char* end) {
  block_end = end;
}

void write_output(const char* bytes, std::size_t size) {
  if (room() < size) {
    write_block();
    // Exactly 65536 bytes still fit the emptied block.
    if (size > output_block_size) {
      if (!show_text(bytes, size))
        write_failed = true;
      return;
    }
  }
  std::memcpy(block_end, bytes, size);
  block_end += size;
}

bool flush_output_block() {
  write_block();
  // Never reset: one failure makes every later flush return false.
  return !write_failed;
}
