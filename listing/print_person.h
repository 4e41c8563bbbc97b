// Showing stored people, shared by both listing programs.
#pragma once

#include "record/person_record.h"

// Prints one person as an empty line followed by its name, age and height
// lines. The name is shown up to its terminator and never beyond its 24
// bytes, with control bytes as "?" so that a data file cannot send commands
// to the terminal.
void print_person(const person_record& person);

// Says whether everything printed so far reached standard output.
bool listing_complete();
