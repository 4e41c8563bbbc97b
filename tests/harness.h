// Running the real programs for the tests: in a temporary directory of their
// own, through pipes or through a pseudo-terminal, as a person would.
#pragma once

#include "tests/dialogue.h"
#include "tests/dialogue_text.h"
#include "tests/people.h"
#include "tests/process.h"
#include "tests/programs.h"
#include "tests/pty_program.h"
#include "tests/temp_dir.h"
