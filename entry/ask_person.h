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

// How the dialogue's questions are answered, for the entry programs' help.
constexpr char answering_help[] =
    "Na pytanie (y/n) odpowiada sie jednym klawiszem, bez Enter; reszta\n"
    "slowa wpisanego zamiast niego (\"nie\" i Enter) jest pomijana.\n"
#if !defined(_WIN32)
    "Wklejona lista jest czytana wiersz po wierszu, jak z potoku.\n"
#endif
    "Wyjscie skierowane do pliku fwrite.bin jest odrzucane.\n"
#if defined(_WIN32)
    "Ctrl+U kasuje odpowiedz, Ctrl+W ostatnie slowo, a Ctrl+D lub Ctrl+Z\n"
    "przy pustej nazwie konczy wpisywanie.\n";
#else
    "Ctrl+U kasuje odpowiedz, Ctrl+W ostatnie slowo, a Ctrl+D przy pustej\n"
    "nazwie konczy wpisywanie.\n";
#endif
