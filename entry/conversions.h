// The numbers in the entry answers.
#pragma once

#include <cstdint>

// The number conversions of the entry answers, as atol and atof read them,
// except that an age outside 32 bits is held at the nearest limit.
std::int32_t age_from_text(const char* text);
double height_from_text(const char* text);
