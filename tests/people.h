// People for the tests, and the records the entry programs store for them.
#pragma once

#include <string>

// The exact bytes an entry program stores for one person.
std::string record_bytes(const std::string& name, int age, double height);
