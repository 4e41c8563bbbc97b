#include "console/utf8.h"

namespace {

// The length of a well-formed sequence that starts with lead, 0 for a byte
// that starts none, and the range of the byte after it (Table 3-7 of the
// Unicode Standard); every later byte is 0x80-0xBF.
struct sequence_start {
  int length;
  unsigned char low;
  unsigned char high;
};

sequence_start start_of_sequence(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF)
    return {2, 0x80, 0xBF};
  if (lead == 0xE0)
    return {3, 0xA0, 0xBF};  // below is overlong
  if (lead == 0xED)
    return {3, 0x80, 0x9F};  // above are the surrogates
  if (lead >= 0xE1 && lead <= 0xEF)
    return {3, 0x80, 0xBF};
  if (lead == 0xF0)
    return {4, 0x90, 0xBF};  // below is overlong
  if (lead >= 0xF1 && lead <= 0xF3)
    return {4, 0x80, 0xBF};
  if (lead == 0xF4)
    return {4, 0x80, 0x8F};  // above is past U+10FFFF
  return {0, 0, 0};
}

}  // namespace

utf8_character next_utf8_sequence(const unsigned char* bytes, int available) {
  unsigned char lead = bytes[0];
  utf8_character alone = single_byte_character(lead);
  sequence_start start = start_of_sequence(lead);
  if (start.length == 0)
    return alone;
  char32_t code_point = lead & (0x7F >> start.length);
  unsigned char low = start.low;
  unsigned char high = start.high;
  for (int i = 1; i < start.length; ++i) {
    if (i == available) {
      alone.unfinished = true;
      return alone;
    }
    if (bytes[i] < low || bytes[i] > high)
      return alone;
    code_point = (code_point << 6) | (bytes[i] & 0x3F);
    low = 0x80;
    high = 0xBF;
  }
  return {
      start.length,
      is_control_code(code_point) ? utf8_kind::control : utf8_kind::printable,
      code_point, false};
}

int encode_utf8(char32_t code_point, unsigned char* out) {
  if (code_point < 0x80) {
    out[0] = static_cast<unsigned char>(code_point);
    return 1;
  }
  int length = code_point < 0x800 ? 2 : code_point < 0x10000 ? 3 : 4;
  for (int i = length - 1; i > 0; --i) {
    out[i] = static_cast<unsigned char>(0x80 | (code_point & 0x3F));
    code_point >>= 6;
  }
  // The lead has as many high bits set as the sequence has bytes.
  constexpr unsigned char lead_bits[] = {0, 0, 0xC0, 0xE0, 0xF0};
  out[0] = static_cast<unsigned char>(lead_bits[length] | code_point);
  return length;
}
