// How many bytes a stored name starts with that are printable ASCII,
// 0x20-0x7E: a name that is all such bytes up to its terminator is shown as
// it is.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "record/person_record.h"

constexpr std::size_t stored_name_size = sizeof person_record::name;

// Eight bytes at a time: for each byte b of a word, with its top bit cleared
// as low, low + 0x60 has its top bit clear exactly when b < 0x20, and
// low + 0x01 has it set exactly when b is 0x7F; no sum carries into the
// next byte. The first byte of the name is the lowest of a little-endian
// word and the highest of a big-endian one.
inline std::size_t printable_ascii_length(
    const char (&name)[stored_name_size]) {
  constexpr std::uint64_t ones = 0x0101010101010101;
  constexpr std::uint64_t tops = ones * 0x80;
  for (std::size_t at = 0; at < stored_name_size; at += 8) {
    std::uint64_t word;
    std::memcpy(&word, name + at, sizeof word);
    std::uint64_t low = word & ~tops;
    std::uint64_t marks = (~(low + ones * 0x60) | (low + ones) | word) & tops;
    if (marks != 0) {
      int bits = std::endian::native == std::endian::little
                     ? std::countr_zero(marks)
                     : std::countl_zero(marks);
      return at + static_cast<std::size_t>(bits / 8);
    }
  }
  return stored_name_size;
}
