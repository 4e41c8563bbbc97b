// Feeds arbitrary bytes to the line input of piped runs and checks every
// answer against what the oracle reads in its own line.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "console/line_reader.h"
#include "tests/fuzz/utf8_check.h"

namespace {

// The input in blocks of a size that the input's first byte gives, as a
// pipe may hand them over.
class fuzz_source : public block_source {
 public:
  fuzz_source(const std::uint8_t* data, std::size_t size, int block)
      : data_(data), size_(size), block_(block) {}

  int read_block(char* into, int room) override {
    std::size_t count = size_ - next_;
    if (count > static_cast<std::size_t>(room))
      count = static_cast<std::size_t>(room);
    if (count > static_cast<std::size_t>(block_))
      count = static_cast<std::size_t>(block_);
    std::memcpy(into, data_ + next_, count);
    next_ += count;
    return static_cast<int>(count);
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  int block_;
  std::size_t next_ = 0;
};

line_reader reader;

// The answer that a line gives, read by the oracle: its characters but the
// controls while they fit, and no joiner at its end, which would join
// nothing. Returns its length.
int expected_answer(const std::uint8_t* line, std::size_t length, int capacity,
                    char* answer) {
  int answer_length = 0;
  for (std::size_t i = 0; i < length;) {
    oracle_character character =
        oracle_next_character(line + i, static_cast<int>(length - i));
    if (!character.control) {
      if (answer_length + character.length > capacity)
        break;
      std::memcpy(answer + answer_length, line + i,
                  static_cast<std::size_t>(character.length));
      answer_length += character.length;
    }
    i += static_cast<std::size_t>(character.length);
  }
  constexpr char joiner[] = "\xE2\x80\x8D";
  if (answer_length >= 3 &&
      std::memcmp(answer + answer_length - 3, joiner, 3) == 0)
    answer_length -= 3;
  return answer_length;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  if (size == 0)
    return 0;
  fuzz_source source(data + 1, size - 1, data[0] % 8 + 1);
  data += 1;
  size -= 1;
  start_line_reader(reader, source, text_encoding::utf8);
  std::size_t line_start = 0;
  for (;;) {
    char buffer[24];
    line_editor line = make_line_editor(buffer + 2, 20);
    if (read_line(reader, line) == line_read::none) {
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
    char expected[24];
    int expected_length =
        expected_answer(data + line_start, line_end - line_start, 20, expected);
    FUZZ_CHECK(line.length == expected_length);
    FUZZ_CHECK(std::memcmp(line.text, expected,
                           static_cast<std::size_t>(expected_length)) == 0);
    line_start = line_end + 1;
  }
  // Asking again after the end yields nothing and waits for nothing.
  FUZZ_CHECK(read_line_key(reader).kind == key_kind::input_ended);
  return 0;
}
