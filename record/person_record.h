// The person record and the data file that holds a sequence of them.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <limits>

// One person exactly as stored: the file is a plain array of these images,
// written and read with block transfers.
struct person_record {
  char name[24];  // text ended by a zero byte
  std::int32_t age;
  // Spelled out so that height sits at byte 32 also where a double is only
  // aligned to 4 (32-bit x86); it always holds zeros.
  unsigned char gap[4];
  double height;
};

constexpr std::size_t record_size = 40;
constexpr int table_capacity = 20;
constexpr char data_file_name[] = "fwrite.bin";

static_assert(sizeof(person_record) == record_size);
static_assert(offsetof(person_record, name) == 0);
static_assert(offsetof(person_record, age) == 24);
static_assert(offsetof(person_record, height) == 32);
static_assert(sizeof(person_record[table_capacity]) == 800);
static_assert(std::numeric_limits<double>::is_iec559);
static_assert(std::endian::native == std::endian::little,
              "the data file is little-endian; this target would write "
              "another format");

enum class data_direction { writing, reading };

// Opens the data file in binary mode. When that fails it prints the
// direction's message, waits for a key and ends the program with status 1.
std::FILE* open_data_file(data_direction direction);

// Closes a data file that could not be written in full (nullptr when its
// close is what failed), prints the write failure message, waits for a key and
// ends the program with status 1.
[[noreturn]] void report_write_failure(std::FILE* stream);

// The number conversions of the entry answers, as atol and atof read them,
// except that an age outside 32 bits is held at the nearest limit.
std::int32_t age_from_text(const char* text);
double height_from_text(const char* text);
