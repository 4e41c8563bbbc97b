// The command line. The programs take no arguments, but a person may well
// ask one for help, and that must never start a run that replaces the data.
#pragma once

// Looks at the arguments before anything else happens. With none it
// returns. --help prints usage, then answering (what the programs of a kind
// share, or nothing) and where to read more; --version the program's name and
// version, both on standard output, and the program ends with status 0
// (1 when that output could not be written); any other argument is named on
// standard error, with a pointer to --help, and the program ends with
// status 2.
void check_arguments(int argc, char* argv[], const char* program,
                     const char* usage, const char* answering = "");
