/*
 * Rates a list item against a typed name in two stages. When either text holds the other, the
 * score comes from the contained units alone; only when neither does is each word of the item
 * looked up in the typed text with LongestWordPrefixMatch and the prefix lengths summed.
 */
#include "text/strings/TextMatchScore.h"

#include <algorithm>

namespace {

char16_t FoldAsciiCase(char16_t unit) {
  return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit + (u'a' - u'A')) : unit;
}

bool IsAsciiWordUnit(char16_t unit) {
  return (unit >= u'0' && unit <= u'9') || (unit >= u'a' && unit <= u'z') ||
         (unit >= u'A' && unit <= u'Z');
}

// The units of pattern per occurrence in text, each search starting one unit
// after the previous match (so overlapping occurrences count).
int64_t ContainedUnits(const NString& text, const NString& pattern) {
  int64_t units = 0;
  for (int32_t found = text.FindNoCase(pattern, 0); found >= 0;
       found = text.FindNoCase(pattern, found + 1))
    units += pattern.Length();
  return units;
}

} // namespace

int32_t LongestWordPrefixMatch(const NString& text, int32_t start, const NString& other,
                               int32_t length) {
  if (length < 1) return 0;
  int32_t longest = 0;
  for (int32_t p = 0; p < other.Length(); ++p) {
    int32_t count = 0;
    while (count < length && p + count < other.Length() &&
           FoldAsciiCase(text.UnitAt(start + count)) == FoldAsciiCase(other.UnitAt(p + count)))
      ++count;
    longest = std::max(longest, count);
  }
  return longest;
}

int32_t TextMatchScore(const NString& item, const NString& typed) {
  const int64_t contained = ContainedUnits(item, typed) + ContainedUnits(typed, item);
  if (contained > 0) {
    // Typed "hi" scores 2 * 1000 - (4 + 2) = 1994 for "High" and 1990 for "High Cut"; equal texts
    // count in both directions.
    const int64_t score = contained * 1000 - (int64_t(item.Length()) + typed.Length());
    return static_cast<int32_t>(std::min<int64_t>(score, INT32_MAX));
  }
  int32_t score = 0;
  for (int32_t i = 0; i < item.Length();) {
    if (!IsAsciiWordUnit(item.UnitAt(i))) {
      ++i;
      continue;
    }
    int32_t end = i;
    while (end < item.Length() && IsAsciiWordUnit(item.UnitAt(end)))
      ++end;
    // Word order does not matter: typed "gain 2 b" gives "Band 2 Gain" 1 + 1 + 4 = 6, but "Band 1
    // Gain" 1 + 0 + 4 = 5.
    score += LongestWordPrefixMatch(item, i, typed, end - i);
    i = end;
  }
  return score;
}
