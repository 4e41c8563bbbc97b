/*
 * Looks up a code point's packed properties in one table of runs, and from them tells its width in
 * columns and whether it begins a new grapheme cluster. The width needs the code point alone.
 * Clusters need history: a caller makes one breaker per text and passes every code point in order,
 * and the breaker carries what a pair of neighbours can't show.
 */
#include "console/unicode.h"

namespace {

// A run extends to the next run's first, so the table must be sorted by first.
struct unicode_run {
  char32_t first;
  unsigned char value;
};

#include "console/unicode_tables.inc"

constexpr unsigned char property_bits = 0x0F;
constexpr unsigned char pictographic_bit = 0x10;
constexpr unsigned char wide_bit = 0x20;

unsigned char value_of(char32_t code_point) {
  // The last run that starts at or before the code point.
  int low = 0;
  int high = static_cast<int>(sizeof unicode_runs / sizeof unicode_runs[0]);
  // The answer stays within low up to, not including, high. Run 0 is never compared, so it also
  // answers for anything below run 1.
  while (high - low > 1) {
    int middle = (low + high) / 2;
    if (unicode_runs[middle].first <= code_point)
      low = middle;
    else
      high = middle;
  }
  return unicode_runs[low].value;
}

bool is_break_control(grapheme_property property) {
  return property == grapheme_property::control ||
         property == grapheme_property::cr || property == grapheme_property::lf;
}

// The rules between two code points, given what came before them.
bool breaks_between(const grapheme_breaker& before, grapheme_property next,
                    bool next_is_pictographic) {
  using p = grapheme_property;
  p previous = before.previous;
  // Must precede the control test, which would split CR LF.
  if (previous == p::cr && next == p::lf)
    return false;
  if (is_break_control(previous) || is_break_control(next))
    return true;
  // Hangul syllables made of jamo.
  if (previous == p::l &&
      (next == p::l || next == p::v || next == p::lv || next == p::lvt))
    return false;
  if ((previous == p::lv || previous == p::v) && (next == p::v || next == p::t))
    return false;
  if ((previous == p::lvt || previous == p::t) && next == p::t)
    return false;
  // Controls have already broken above, so a mark after a line feed starts its own cluster.
  if (next == p::extend || next == p::zwj || next == p::spacing_mark)
    return false;
  if (previous == p::prepend)
    return false;
  // Emoji joined by a ZWJ.
  if (before.joins_pictographic && next_is_pictographic)
    return false;
  // Flags: regional indicators pair up.
  if (previous == p::regional_indicator && next == p::regional_indicator)
    return !before.odd_regional_indicators;
  return true;
}

}  // namespace

grapheme_property grapheme_property_of(char32_t code_point) {
  return static_cast<grapheme_property>(value_of(code_point) & property_bits);
}

bool is_extended_pictographic(char32_t code_point) {
  return (value_of(code_point) & pictographic_bit) != 0;
}

int unicode_width(char32_t code_point) {
  unsigned char value = value_of(code_point);
  switch (static_cast<grapheme_property>(value & property_bits)) {
    case grapheme_property::extend:
    case grapheme_property::zwj:
    case grapheme_property::v:
    case grapheme_property::t:
    case grapheme_property::control:
    case grapheme_property::cr:
    case grapheme_property::lf:
      return 0;
    // Spacing marks land here: they join a cluster yet still take columns.
    default:
      return (value & wide_bit) != 0 ? 2 : 1;
  }
}

grapheme_breaker make_grapheme_breaker() {
  return grapheme_breaker{};
}

bool starts_cluster(grapheme_breaker& breaker, char32_t next) {
  grapheme_property property = grapheme_property_of(next);
  bool pictographic = is_extended_pictographic(next);
  // Decided before the updates below, since the rules need the state as it was before next.
  bool starts =
      !breaker.started || breaks_between(breaker, property, pictographic);
  bool regional = property == grapheme_property::regional_indicator;
  // Four indicators in a row give true, false, true, false, so clusters start at the first and
  // third.
  breaker.odd_regional_indicators =
      regional && !(breaker.started && breaker.odd_regional_indicators &&
                    breaker.previous == grapheme_property::regional_indicator);
  // Reads in_pictographic before the next statement clears it for the ZWJ itself; a second ZWJ in
  // a row therefore joins nothing.
  breaker.joins_pictographic =
      property == grapheme_property::zwj && breaker.in_pictographic;
  breaker.in_pictographic =
      pictographic ||
      (breaker.in_pictographic && property == grapheme_property::extend);
  breaker.previous = property;
  breaker.started = true;
  return starts;
}
