// Feeds arbitrary bytes to the line input of piped runs and checks that
// every answer is a clean part of its own line and of no other.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "console/input.h"
#include "tests/fuzz/utf8_check.h"

namespace {

class fuzz_source : public byte_source {
 public:
  fuzz_source(const std::uint8_t* data, std::size_t size)
      : data_(data), size_(size) {}

  int next_byte(int) override {
    if (next_ >= size_)
      return end_of_input;
    return data_[next_++];
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t next_ = 0;
};

// Whether text can be had from line by leaving bytes out.
bool is_taken_from(const char* text, int length, const std::uint8_t* line,
                   std::size_t line_length) {
  int matched = 0;
  for (std::size_t i = 0; i < line_length && matched < length; ++i) {
    if (static_cast<unsigned char>(text[matched]) == line[i])
      ++matched;
  }
  return matched == length;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  fuzz_source source(data, size);
  key_reader reader = make_key_reader(source);
  std::size_t line_start = 0;
  for (;;) {
    char buffer[24];
    line_editor line = make_line_editor(buffer + 2, 20);
    if (!read_piped_line(reader, line)) {
      FUZZ_CHECK(line_start >= size);
      break;
    }
    FUZZ_CHECK(line_start < size);
    check_answer(line.text, line.length, 20);
    const void* end = std::memchr(data + line_start, '\n', size - line_start);
    std::size_t line_end =
        end ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(end) -
                                       data)
            : size;
    FUZZ_CHECK(is_taken_from(line.text, line.length, data + line_start,
                             line_end - line_start));
    line_start = line_end + 1;
  }
  // Asking again after the end yields nothing and waits for nothing.
  FUZZ_CHECK(read_piped_key(reader) == end_of_input);
  return 0;
}
