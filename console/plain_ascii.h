// Printable ASCII (0x20-0x7E) found eight bytes at a time: most answers and
// most names are nothing else, and go through as they are.
#pragma once

#include <bit>
#include <cstdint>

// How many of the eight bytes of word, in memory order, are printable ASCII
// before any other byte. For each byte b, with its top bit cleared as low,
// low + 0x60 has its top bit clear exactly when b < 0x20, and low + 0x01
// has it set exactly when b is 0x7F; no sum carries into the next byte. The
// first byte in memory is the lowest of a little-endian word and the
// highest of a big-endian one.
inline int plain_ascii_in_word(std::uint64_t word) {
  constexpr std::uint64_t ones = 0x0101010101010101;
  constexpr std::uint64_t tops = ones * 0x80;
  std::uint64_t low = word & ~tops;
  std::uint64_t marks = (~(low + ones * 0x60) | (low + ones) | word) & tops;
  if (marks == 0)
    return 8;
  int bits = std::endian::native == std::endian::little
                 ? std::countr_zero(marks)
                 : std::countl_zero(marks);
  return bits / 8;
}
