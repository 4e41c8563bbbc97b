// How many bytes a stored name starts with that are printable ASCII,
// 0x20-0x7E: a name that is all such bytes up to its terminator is shown as
// it is. Two ways of finding it, the same answer for every name: sixteen
// bytes at a time where the processor has SSE2, and eight bytes at a time in
// a 64-bit word everywhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "console/plain_ascii.h"
#include "record/person_record.h"

constexpr std::size_t stored_name_size = sizeof person_record::name;

// Eight bytes at a time, in a 64-bit word.
inline std::size_t printable_ascii_length_by_words(
    const char (&name)[stored_name_size]) {
  for (std::size_t at = 0; at < stored_name_size; at += 8) {
    std::uint64_t word;
    std::memcpy(&word, name + at, sizeof word);
    int plain = plain_ascii_in_word(word);
    if (plain < 8)
      return at + static_cast<std::size_t>(plain);
  }
  return stored_name_size;
}

#if defined(__SSE2__)

// Sixteen bytes and then eight: adding one takes 0x20-0x7E to 0x21-0x7F,
// the only bytes above 0x20 when read as signed, and every other byte to
// 0x20 or below; one bit a byte then says which are printable. The eight
// lanes past the name's end are zeros, which are not.
inline std::size_t printable_ascii_length_by_vectors(
    const char (&name)[stored_name_size]) {
  const __m128i one = _mm_set1_epi8(1);
  const __m128i space = _mm_set1_epi8(0x20);
  __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(name));
  __m128i last = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(name + 16));
  unsigned printable =
      static_cast<unsigned>(
          _mm_movemask_epi8(_mm_cmpgt_epi8(_mm_add_epi8(first, one), space))) |
      static_cast<unsigned>(
          _mm_movemask_epi8(_mm_cmpgt_epi8(_mm_add_epi8(last, one), space)))
          << 16;
  // The bits past the name's 24 are clear, so some bit of ~printable is set.
  return static_cast<std::size_t>(__builtin_ctz(~printable));
}

#endif

// The fastest way this processor has.
inline std::size_t printable_ascii_length(
    const char (&name)[stored_name_size]) {
#if defined(__SSE2__)
  return printable_ascii_length_by_vectors(name);
#else
  return printable_ascii_length_by_words(name);
#endif
}
