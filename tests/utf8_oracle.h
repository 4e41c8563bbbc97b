// UTF-8 as the tests expect it read, worked out another way than the
// console's reader, by its definition: a well-formed sequence is what the
// encoding of a Unicode scalar value gives, bit by bit. No table of byte
// ranges, and not the C library's decoder (glibc takes F4 90 80 80 and
// five-byte forms).
#pragma once

#include <cstring>

// A code point that is not a surrogate, up to U+10FFFF.
inline bool is_scalar_value(char32_t code_point) {
  return code_point <= 0x10FFFF && (code_point < 0xD800 || code_point > 0xDFFF);
}

// The UTF-8 form of a code point up to U+10FFFF, as Unicode's Table 3-6
// distributes its bits: as few bytes as hold them, the first with as many
// high bits set as there are bytes. Returns the length.
inline int plain_utf8(char32_t code_point, unsigned char (&out)[4]) {
  if (code_point < 0x80) {
    out[0] = static_cast<unsigned char>(code_point);
    return 1;
  }
  if (code_point < 0x800) {
    out[0] = static_cast<unsigned char>(0xC0 | (code_point >> 6));
    out[1] = static_cast<unsigned char>(0x80 | (code_point & 0x3F));
    return 2;
  }
  if (code_point < 0x10000) {
    out[0] = static_cast<unsigned char>(0xE0 | (code_point >> 12));
    out[1] = static_cast<unsigned char>(0x80 | ((code_point >> 6) & 0x3F));
    out[2] = static_cast<unsigned char>(0x80 | (code_point & 0x3F));
    return 3;
  }
  out[0] = static_cast<unsigned char>(0xF0 | (code_point >> 18));
  out[1] = static_cast<unsigned char>(0x80 | ((code_point >> 12) & 0x3F));
  out[2] = static_cast<unsigned char>(0x80 | ((code_point >> 6) & 0x3F));
  out[3] = static_cast<unsigned char>(0x80 | (code_point & 0x3F));
  return 4;
}

// The length of the well-formed sequence that bytes start with, 0 when
// they start none, and its scalar value in code_point. Each length is
// tried: its bits are gathered whatever the bytes' marks say, and the
// bytes are a sequence exactly when the plain encoding of what they hold
// gives them back.
inline int oracle_sequence_length(const unsigned char* bytes, int available,
                                  char32_t* code_point) {
  for (int length = 1; length <= 4 && length <= available; ++length) {
    char32_t bits = bytes[0] & (length == 1 ? 0x7F : 0x7F >> length);
    for (int i = 1; i < length; ++i)
      bits = (bits << 6) | (bytes[i] & 0x3F);
    unsigned char encoded[4];
    if (is_scalar_value(bits) && plain_utf8(bits, encoded) == length &&
        std::memcmp(encoded, bytes, static_cast<std::size_t>(length)) == 0) {
      *code_point = bits;
      return length;
    }
  }
  return 0;
}

inline bool is_control_code_point(char32_t code_point) {
  return code_point < 0x20 || (code_point >= 0x7F && code_point <= 0x9F);
}

// A character as text is read: a well-formed sequence, or else one byte,
// the code point of its value, a C1 control from 0x80 to 0x9F.
struct oracle_character {
  int length;
  char32_t code_point;
  bool control;
};

inline oracle_character oracle_next_character(const unsigned char* bytes,
                                              int available) {
  oracle_character next{};
  next.length = oracle_sequence_length(bytes, available, &next.code_point);
  if (next.length == 0) {
    next.length = 1;
    next.code_point = bytes[0];
  }
  next.control = is_control_code_point(next.code_point);
  return next;
}
