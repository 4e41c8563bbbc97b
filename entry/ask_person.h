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
#if defined(_WIN32)
    "Wklejenie do konsoli przychodzi jako klawisze; liste lepiej podac\n"
    "przez < lista.txt.\n"
#else
    "Wklejona lista jest czytana wiersz po wierszu, jak z potoku, gdy\n"
    "terminal oznacza wklejenie; wklejenie w GNU screen (C-a ]) przychodzi\n"
    "jako klawisze: liste lepiej wtedy podac przez < lista.txt.\n"
#endif
    "Wyjscie dopisywane do pliku fwrite.bin (>>) i wejscie z niego (<) sa\n"
    "odrzucane, a lista zostaje; przy > powloka oproznia plik, zanim program\n"
    "ruszy, i lista przepada.\n"
#if defined(_WIN32)
    "Ctrl+U kasuje odpowiedz, Ctrl+W ostatnie slowo, a Ctrl+D lub Ctrl+Z\n"
    "przy pustej nazwie konczy wpisywanie.\n";
#else
    "Ctrl+U kasuje odpowiedz, Ctrl+W ostatnie slowo, a Ctrl+D przy pustej\n"
    "nazwie konczy wpisywanie.\n";
#endif
