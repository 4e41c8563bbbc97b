// The person record and the data file that holds a sequence of them.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <limits>

// One person as the programs fill and print it. The file is a plain array of
// these images, written and read with block transfers, with the numbers in
// little-endian byte order (see to_file_order).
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

// The file holds age and height little-endian on every machine. A
// big-endian machine reverses their bytes just before a write and just after
// a read; on a little-endian one the conversions compile to nothing.

constexpr std::uint32_t reversed_bytes(std::uint32_t value) {
  return (value >> 24) | ((value >> 8) & 0xFF00) | ((value << 8) & 0xFF0000) |
         (value << 24);
}

constexpr std::uint64_t reversed_bytes(std::uint64_t value) {
  std::uint64_t low_reversed =
      reversed_bytes(static_cast<std::uint32_t>(value));
  std::uint64_t high_reversed =
      reversed_bytes(static_cast<std::uint32_t>(value >> 32));
  return (low_reversed << 32) | high_reversed;
}

inline void reverse_number_bytes(person_record& person) {
  person.age = std::bit_cast<std::int32_t>(
      reversed_bytes(std::bit_cast<std::uint32_t>(person.age)));
  person.height = std::bit_cast<double>(
      reversed_bytes(std::bit_cast<std::uint64_t>(person.height)));
}

// Puts count records into the file's byte order. They are only fit to be
// written afterwards.
inline void to_file_order(person_record* records, int count) {
  if constexpr (std::endian::native == std::endian::big) {
    for (int i = 0; i < count; ++i)
      reverse_number_bytes(records[i]);
  }
}

// Takes count records just read back into the machine's byte order: the
// same reversal.
inline void from_file_order(person_record* records, int count) {
  to_file_order(records, count);
}

enum class data_direction { writing, reading };

// Opens the data file in binary mode. For writing, the file is held by this
// run alone until it is closed (an exclusive lock, which readers never wait
// for) and cut to zero length; a file another entry run holds is left as it
// is. When opening fails it prints the direction's message, waits for a key
// and ends the program with status 1.
std::FILE* open_data_file(data_direction direction);

// Writes count records to a data file opened for writing, straight to the
// file, so that they are stored once this returns; true when all of them
// were written whole.
bool write_records(std::FILE* stream, const person_record* records, int count);

// Closes a data file opened for writing, as fclose does, and returns what
// fclose would. When the close fails, the file is first cut back to the end
// of its last whole record.
int close_data_file(std::FILE* stream);

// Closes a data file that could not be written in full (nullptr when
// close_data_file is what failed), cutting it back to the end of its last
// whole record, prints the write failure message, waits for a key and ends
// the program with status 1.
[[noreturn]] void report_write_failure(std::FILE* stream);

// The number conversions of the entry answers, as atol and atof read them,
// except that an age outside 32 bits is held at the nearest limit.
std::int32_t age_from_text(const char* text);
double height_from_text(const char* text);
