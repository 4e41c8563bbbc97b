// The keys a person types at a terminal, made from bytes, for the tests and
// the fuzz target that drive the loop for an answer at a terminal.
#pragma once

#include "console/answer_at_terminal.h"
#include "console/line_reader.h"

// Bytes as a terminal sends them, with a person's pauses among them.
class typed_bytes : public byte_source {
 public:
  // Whether a byte comes before the next pause, which then has passed.
  virtual bool comes() = 0;

 protected:
  ~typed_bytes() = default;
};

class typed_keys final : public terminal_keys {
 public:
  // ran_out, where given, is called when the keys run out before the
  // answer has ended.
  typed_keys(typed_bytes& bytes, editing_characters editing,
             void (*ran_out)() = nullptr)
      : bytes_(bytes),
        reader_(make_key_reader(bytes, text_encoding::utf8, editing)),
        paste_(reader_),
        ran_out_(ran_out) {}

  // A person ends every answer, and a terminal that goes away ends the
  // program: keys that run out are followed by Enter and the end-of-file
  // key, which end any answer.
  key read() override {
    key typed = read_key(reader_);
    if (typed.kind != key_kind::input_ended)
      return typed;
    if (ran_out_ != nullptr)
      ran_out_();
    enter_next_ = !enter_next_;
    return make_key(enter_next_ ? key_kind::enter : key_kind::end_of_file_key,
                    0);
  }

  bool comes(int) override {
    return reader_.pending_count > 0 || bytes_.comes();
  }

  block_source& pasted_text() override {
    return paste_;
  }

 private:
  typed_bytes& bytes_;
  key_reader reader_;
  paste_source paste_;
  void (*ran_out_)();
  bool enter_next_ = false;
};
