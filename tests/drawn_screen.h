// What a terminal shows after it received some bytes.
#pragma once

#include <string>

// The screen of an 80 by 24 terminal after it received these bytes: its
// lines without trailing blanks, ended by line breaks, without the empty
// lines at the bottom. Knows the cursor and erase controls that terminals
// are sent, and skips the rest.
std::string drawn_screen(const std::string& bytes);
