// The dialogue's text that the tests at a terminal compare: the console's
// controls taken out whole, however the bytes arrive.
#include "tests/dialogue_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each case is read once whole and then through dialogue_reader in two pieces, so that a control
// cut at any byte must still give the same text. Some literals are split because a hex escape
// takes every hex digit after it: \x1BD would be one escape, not ESC and then D.
TEST(DialogueText, TakesOutControlsHoweverTheBytesArrive) {
  const struct {
    const char* what;
    std::string received;
    std::string text;
  } cases[] = {
      {"the clear and line ends",
       "\x1B[H\x1B[2J\r\nPodaj nazwe: ", "\nPodaj nazwe: "},
      {"an answer started and drawn again",
       "\x1B"
       "D\x1B[1A\x1B"
       "7Zo\xC5\xBC\x1B"
       "8\x1B[JZo",
       "Zo\xC5\xBCZo"},
      {"line ends from Wine's console", "a\r\r\nb", "a\nb"},
      {"the screen drawn again", "x\x1B[2H\x1B[J\x1B[H\x1B[K\r\ny", "x\ny"},
      {"the bell", "abc\a", "abc"},
      {"operating system commands",
       "\x1B]0;title\a"
       "a\x1B]2;t\x1B\\"
       "b",
       "ab"},
      {"private parameters", "\x1B[?25la\x1B[?25h", "a"},
      {"a CR alone and backspaces stay", "a\rb\b \b", "a\rb\b \b"},
      {"bytes from 0x80 up stay",
       "\xC2\x9B"
       "J\x9B",
       "\xC2\x9BJ\x9B"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(dialogue_text(c.received), c.text);
    // The cuts at 0 and at the full size make one piece empty; the five bytes of a CR CR LF b are
    // cut at six places.
    for (std::size_t cut = 0; cut <= c.received.size(); ++cut) {
      dialogue_reader reader;
      reader.add(c.received.data(), cut);
      reader.add(c.received.data() + cut, c.received.size() - cut);
      reader.finish();
      EXPECT_EQ(reader.text(), c.text) << "cut at " << cut;
    }
  }
}

}  // namespace
