// The programs' dialogue: their questions and what the listings show, and
// a person answering at the terminal.
#pragma once

#include <string>

class pty_program;

// What clrscr sends to the terminal of the tests (TERM=xterm).
extern const std::string clear_screen;
// What starts the screen drawn again after a resize or a continue: the
// window erased from its second row down, then its first row.
extern const std::string screen_again;
// What the line input sends before the first character of an answer, in the
// tests' window of 80 columns: the row below is made (index down, cursor up)
// for an answer that wraps, and the cursor is saved, to come back to when
// the answer is shown again.
extern const std::string answer_start;
// What it sends to show the answer again: back to the saved cursor, and
// the rest of the screen cleared.
extern const std::string answer_again;

// Text as a terminal shows it: each line end arrives as CR LF.
std::string on_screen(const std::string& text);

// The questions an entry program asks for each person, as a pipe gets them.
std::string piped_dialogue(int people);

// Answers the questions for one person at the terminal, typing each key on
// its own and waiting for every prompt and echo as a person would; more is
// the key that answers whether to add more.
void enter_person(pty_program& program, const std::string& name,
                  const std::string& age, const std::string& height,
                  const std::string& more);
// The same, once the name has been entered.
void finish_person(pty_program& program, const std::string& age,
                   const std::string& height, const std::string& more);

// What the listing program prints for a data file holding these bytes, with
// its output redirected; the run must end with status 0.
std::string listing_of(const std::string& program, const std::string& file);

// The lines that show one person in a listing.
std::string shown(const std::string& name, const std::string& age,
                  const std::string& height);
