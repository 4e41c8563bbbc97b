// What a person reads of what a terminal received: the printable text of
// the dialogue, with the console's controls taken out (escape sequences and
// the bell) and each line end, CR LF (CR CR LF from Wine's console), as LF.
// Text drawn again is in it again, where it came: this is not the screen,
// which the tests check in real terminals.
#pragma once

#include <string>

std::string dialogue_text(const std::string& received);

// The same for bytes that arrive in pieces: a control or a line end cut in
// two waits for its rest.
class dialogue_reader {
 public:
  void add(const char* bytes, std::size_t size);
  // No more bytes come: what waits is taken as it stands.
  void finish();
  const std::string& text() const {
    return text_;
  }

 private:
  std::string waiting_;
  std::string text_;
};
