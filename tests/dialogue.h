// The programs' dialogue: their questions and what the listings show, and
// a person answering at the terminal.
#pragma once

#include <string>

class pty_program;

// What clrscr sends to the terminal of the tests (TERM=xterm), byte for
// byte: first of all but the request to mark pasted text, which the
// programs send as their mode comes on, and take back as it goes.
extern const std::string clear_screen;
extern const std::string paste_marks_on;
extern const std::string paste_marks_off;
// Those requests in what a terminal received, in their order: "h" where
// the marks were asked for, "l" where that was taken back.
std::string paste_mark_requests(const std::string& received);
// Text as a terminal sends it when it is pasted, marked as pasted: each
// line end as CR, as xterm and tmux send it.
std::string marked_paste(const std::string& text);
// Text as a terminal receives it, byte for byte: each line end as CR LF.
std::string on_screen(const std::string& text);

// The questions an entry program asks for each person, as a pipe gets them.
std::string piped_dialogue(int people);

// Types the keys, each in a write of its own as a keyboard sends them: a
// UTF-8 character whole, and an escape sequence, Escape and two bytes (an
// arrow), whole.
void type_keys(pty_program& program, const std::string& keys);

// Answers the questions for one person at the terminal, typing each key on
// its own and waiting for every prompt and echo as a person would; more is
// the key that answers whether to add more.
void enter_person(pty_program& program, const std::string& name,
                  const std::string& age, const std::string& height,
                  const std::string& more);
// The same, once the name has been entered.
void finish_person(pty_program& program, const std::string& age,
                   const std::string& height, const std::string& more);

// The answer after prompt, up to next_prompt, in a dialogue's text: as it
// was echoed, and drawn again where it was.
std::string answer_shown(const std::string& text, const std::string& prompt,
                         const std::string& next_prompt);

// What the listing program prints for a data file holding these bytes, with
// its output redirected; the run must end with status 0.
std::string listing_of(const std::string& program, const std::string& file);

// The lines that show one person in a listing.
std::string shown(const std::string& name, const std::string& age,
                  const std::string& height);
