// The data file as the listing programs read it.
#pragma once

#include <cstdio>

// Opens the data file for reading; where it cannot, says so and ends the
// program with status 1.
std::FILE* open_for_listing();
