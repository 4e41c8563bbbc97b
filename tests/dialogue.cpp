#include "tests/dialogue.h"

#include <gtest/gtest.h>

#include "tests/programs.h"
#include "tests/pty_program.h"
#include "tests/temp_dir.h"

const std::string clear_screen = "\x1B[H\x1B[2J";
const std::string screen_again = "\x1B[2H\x1B[J\x1B[H\x1B[K";
const std::string answer_start =
    "\x1B"
    "D\x1B[1A\x1B"
    "7";
const std::string answer_again =
    "\x1B"
    "8\x1B[J";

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

void enter_person(pty_program& program, const std::string& name,
                  const std::string& age, const std::string& height,
                  const std::string& more) {
  ASSERT_TRUE(program.wait_for("Podaj nazwe: ")) << program.screen();
  ASSERT_TRUE(program.type_echoed(name)) << program.screen();
  program.type("\r");
  finish_person(program, age, height, more);
}

void finish_person(pty_program& program, const std::string& age,
                   const std::string& height, const std::string& more) {
  ASSERT_TRUE(program.wait_for("Podaj wiek: ")) << program.screen();
  ASSERT_TRUE(program.type_echoed(age)) << program.screen();
  program.type("\r");
  ASSERT_TRUE(program.wait_for("Podaj wysokosc: ")) << program.screen();
  ASSERT_TRUE(program.type_echoed(height)) << program.screen();
  program.type("\r");
  ASSERT_TRUE(program.wait_for("(y/n)? ")) << program.screen();
  program.type(more);
}

std::string shown(const std::string& name, const std::string& age,
                  const std::string& height) {
  return "\nNazwa: " + name + "\nWiek: " + age + "\nWysokosc: " + height + "\n";
}

std::string listing_of(const std::string& program, const std::string& file) {
  temp_dir dir;
  write_file(dir.data_file(), file);
  run_result result = run_without_input(program, dir.path());
  EXPECT_TRUE(exited_with(result.status, 0))
      << program << ": " << result.status;
  return result.output;
}
