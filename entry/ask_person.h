// The entry programs' dialogue: the questions about one person, and whether
// to add another.
#pragma once

#include "record/person_record.h"

// Asks for one person's name, age and height and fills the record with the
// answers, every byte that carries none zero. Returns false, asking nothing
// after the name, when the input ended before a name.
bool ask_person(person_record& person);

// Asks whether to add another person; true for a y.
bool wants_another();
