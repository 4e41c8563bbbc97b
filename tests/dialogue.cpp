/*
 * Holds the strings and steps that tests of the programs' dialogue share. Some functions build or
 * pick apart the bytes that pass between a program and its terminal, others answer the questions
 * in order, and the last ones deal with listings. Entering a person is one sequence in two halves,
 * the second of which can also be run alone.
 */
#include "tests/dialogue.h"

#include <gtest/gtest.h>

#include "tests/programs.h"
#include "tests/pty_program.h"
#include "tests/temp_dir.h"
#include "tests/utf8_oracle.h"

const std::string clear_screen = "\x1B[H\x1B[2J";
const std::string paste_marks_on = "\x1B[?2004h";
const std::string paste_marks_off = "\x1B[?2004l";

std::string paste_mark_requests(const std::string& received) {
  const std::string request = "\x1B[?2004";
  std::string requests;
  // A request cut off before its last byte is left out, so that byte can be read without a bounds
  // check.
  for (std::string::size_type at = received.find(request);
       at != std::string::npos && at + request.size() < received.size();
       at = received.find(request, at + 1))
    requests += received[at + request.size()];
  return requests;
}

std::string marked_paste(const std::string& text) {
  std::string pasted = "\x1B[200~";
  for (char c : text)
    pasted += c == '\n' ? '\r' : c;
  return pasted + "\x1B[201~";
}

std::string on_screen(const std::string& text) {
  std::string screen;
  for (char c : text) {
    if (c == '\n')
      screen += '\r';
    screen += c;
  }
  return screen;
}

std::string piped_dialogue(int people) {
  std::string dialogue;
  for (int i = 0; i < people; ++i)
    dialogue +=
        "\nPodaj nazwe: \nPodaj wiek: \nPodaj wysokosc: \nCzy dodac nowe "
        "dane? (y/n)? ";
  return dialogue;
}

void type_keys(pty_program& program, const std::string& keys) {
  constexpr char escape = '\x1B';
  for (std::size_t i = 0; i < keys.size();) {
    // After Escape two more bytes are taken unseen: "ż" and an up arrow go out as writes of 2 and
    // 3 bytes. Where fewer are left, substr takes what there is and the loop ends.
    int length = 3;
    if (keys[i] != escape)
      length = oracle_next_character(
                   reinterpret_cast<const unsigned char*>(keys.data() + i),
                   static_cast<int>(keys.size() - i))
                   .length;
    program.type(keys.substr(i, static_cast<std::size_t>(length)));
    i += static_cast<std::size_t>(length);
  }
}

void enter_person(pty_program& program, const std::string& name,
                  const std::string& age, const std::string& height,
                  const std::string& more) {
  // A failed ASSERT returns from this function alone, so the caller runs on unless it checks for
  // the failure.
  ASSERT_TRUE(program.wait_for("Podaj nazwe: ")) << program.text();
  ASSERT_TRUE(program.type_echoed(name)) << program.text();
  program.type("\r");
  finish_person(program, age, height, more);
}

void finish_person(pty_program& program, const std::string& age,
                   const std::string& height, const std::string& more) {
  ASSERT_TRUE(program.wait_for("Podaj wiek: ")) << program.text();
  ASSERT_TRUE(program.type_echoed(age)) << program.text();
  program.type("\r");
  ASSERT_TRUE(program.wait_for("Podaj wysokosc: ")) << program.text();
  ASSERT_TRUE(program.type_echoed(height)) << program.text();
  program.type("\r");
  ASSERT_TRUE(program.wait_for("(y/n)? ")) << program.text();
  // No Enter follows: this answer is the key itself.
  program.type(more);
}

std::string answer_shown(const std::string& text, const std::string& prompt,
                         const std::string& next_prompt) {
  auto start = text.find(prompt);
  if (start == std::string::npos)
    return "(no \"" + prompt + "\" in) " + text;
  // The search for the next prompt starts past the first, so both may be the same string.
  start += prompt.size();
  auto end = text.find(next_prompt, start);
  if (end == std::string::npos)
    return "(no \"" + next_prompt + "\" in) " + text;
  return text.substr(start, end - start);
}

std::string shown(const std::string& name, const std::string& age,
                  const std::string& height) {
  return "\nNazwa: " + name + "\nWiek: " + age + "\nWysokosc: " + height + "\n";
}

std::string listing_of(const std::string& program, const std::string& file) {
  temp_dir dir;
  write_file(dir.data_file(), file);
  run_result result = run_without_input(program, dir.path());
  // EXPECT, as ASSERT cannot be used in a function that returns a value; the output is returned
  // even after a bad status.
  EXPECT_TRUE(exited_with(result.status, 0))
      << program << ": " << result.status;
  return result.output;
}
