// What Unicode says of a code point that the line editor needs: where
// grapheme clusters (what a person sees as one character) begin, and how
// wide a terminal that follows East Asian Width draws a code point.
#pragma once

enum class grapheme_property : unsigned char {
  other,
  cr,
  lf,
  control,
  extend,
  zwj,
  regional_indicator,
  prepend,
  spacing_mark,
  l,
  v,
  t,
  lv,
  lvt,
};

grapheme_property grapheme_property_of(char32_t code_point);
bool is_extended_pictographic(char32_t code_point);

// Columns by East Asian Width: 2 for wide and full-width code points, 0 for
// those that join the one before (marks, joiners, Hangul vowels and final
// consonants) and for controls, 1 for the rest.
int unicode_width(char32_t code_point);

// Follows a sequence of code points, one at a time, through the grapheme
// cluster boundaries of Unicode's text segmentation rules.
struct grapheme_breaker {
  bool started;
  grapheme_property previous;
  bool odd_regional_indicators;  // an odd run of them ends the sequence
  bool in_pictographic;          // Extended_Pictographic, then Extend
  bool joins_pictographic;       // that, then a ZWJ
};

grapheme_breaker make_grapheme_breaker();

// Whether a new cluster starts at the next code point.
bool starts_cluster(grapheme_breaker& breaker, char32_t next);
