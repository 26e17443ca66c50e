#include "text/strings/NTextSearch.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <limits>

#include "core/containers/NStringArray.h"
#include "text/strings/NTextCompare.h"

namespace {

// A pattern unit as a byte. Units that stay outside ASCII keep their top bit
// set, so that no text unit matches them (a wide unit's low byte alone could
// be an ASCII letter).
uint8_t PatternByte(char16_t unit) {
  return static_cast<uint8_t>(unit < 128 ? unit : 0x80 | (unit & 0x7F));
}

char16_t LowerAscii(char16_t unit) {
  return unit >= u'A' && unit <= u'Z' ? unit + 32 : unit;
}

// 8-bit texts are folded for case only; UTF-16 texts also lose their accents.
template <bool CaseSensitive>
char16_t FoldUnit(char unit) {
  const char16_t widened = static_cast<unsigned char>(unit);
  return CaseSensitive ? widened : LowerAscii(widened);
}
template <bool CaseSensitive>
char16_t FoldUnit(char16_t unit) {
  const char16_t base = StripAccent(unit);
  return CaseSensitive ? base : LowerAscii(base);
}

} // namespace

NTextSearch::NTextSearch(const NString& pattern, bool caseSensitive)
    : mCaseSensitive(caseSensitive), mLength(pattern.Length()) {
  NString folded(pattern);
  folded.StripAccents();
  if (!caseSensitive) folded.ToLower();
  mPattern = std::make_unique<uint8_t[]>(static_cast<size_t>(mLength));
  for (int32_t i = 0; i < mLength; ++i)
    mPattern[i] = PatternByte(folded.UnitAt(i));
  // The last occurrence of a byte decides its shift.
  std::fill(std::begin(mShift), std::end(mShift), mLength + 1);
  for (int32_t i = 0; i < mLength; ++i)
    mShift[mPattern[i]] = mLength - i;
}

int32_t NTextSearch::Find(const NString& text, int32_t start) const {
  return text.VisitUnits([&](const auto* units) {
    return mCaseSensitive ? FindIn<true>(units, text.Length(), start)
                          : FindIn<false>(units, text.Length(), start);
  });
}

template <bool CaseSensitive, class Unit>
int32_t NTextSearch::FindIn(const Unit* text, int32_t length, int32_t start) const {
  const int32_t n = mLength;
  int32_t p = std::max(start, 0);
  if (p > length - n) return -1;
  if (n == 0) return p;
  for (;;) {
    int32_t k = 0;
    while (k < n && mPattern[k] < 128 && FoldUnit<CaseSensitive>(text[p + k]) == mPattern[k])
      ++k;
    if (k == n) return p;
    // Past the last window the next unit is the terminator, and no shift
    // would leave a window inside the text.
    if (p + n >= length) return -1;
    p += mShift[FoldUnit<CaseSensitive>(text[p + n]) & 255];
    if (p > length - n) return -1;
  }
}

// ---------------------------------------------------------------------------
// Word-list scores

namespace {

constexpr int64_t kContainedScore = std::numeric_limits<int32_t>::max();

bool EqualNoAccent(const NString& a, const NString& b) {
  return a.Length() == b.Length() && a.CompareSubNoAccent(0, b, 0, a.Length()) == 0;
}

// Words of a that equal some word of b, accents folded, case counting.
int32_t CommonWords(const NStringArray& a, const NStringArray& b) {
  int32_t common = 0;
  for (int32_t h = 0; h < a.Count(); ++h)
    for (int32_t j = 0; j < b.Count(); ++j)
      if (EqualNoAccent(a[h], b[j])) {
        ++common;
        break;
      }
  return common;
}

// Consecutive word pairs a[h + k], b[j + k] equal without case and accents.
int32_t RunLength(const NStringArray& a, int32_t h, const NStringArray& b, int32_t j) {
  int32_t run = 0;
  while (h + run < a.Count() && j + run < b.Count() && EqualsNoCase(a[h + run], b[j + run]))
    ++run;
  return run;
}

// Units the two texts share from their starts, compared exactly.
int32_t CommonPrefix(const NString& a, const NString& b) {
  const int32_t shorter = std::min(a.Length(), b.Length());
  int32_t prefix = 0;
  while (prefix < shorter && a.UnitAt(prefix) == b.UnitAt(prefix))
    ++prefix;
  return prefix;
}

// The walk of word a[h] through b: shared runs weigh (128 * run) squared,
// other pairs the length of their common prefix.
int64_t WalkScore(const NStringArray& a, int32_t h, const NStringArray& b) {
  int64_t score = 0;
  for (int32_t j = 0; j < b.Count();) {
    if (EqualsNoCase(a[h], b[j])) {
      const int64_t run = RunLength(a, h, b, j);
      score += 128 * run * 128 * run;
      j += static_cast<int32_t>(run);
    } else {
      score += CommonPrefix(a[h], b[j]);
      ++j;
    }
  }
  return score;
}

} // namespace

int32_t NStringArray::MatchScore(const NStringArray& words, const NStringArray& other) {
  const int64_t n = words.Count();
  const int64_t m = other.Count();
  const int64_t common = CommonWords(words, other);
  const int64_t spread = std::max(std::abs(m - common), std::abs(n - common));
  if (common >= n || common >= m) return static_cast<int32_t>(kContainedScore - spread);
  // Huge lists stop just below every score that containment could give them,
  // so the sum never leaves 32 bits.
  const int64_t ceiling = kContainedScore - std::max(n, m) - 1;
  int64_t score = 0;
  for (int32_t h = 0; h < words.Count() && score < ceiling; ++h)
    score += WalkScore(words, h, other);
  return static_cast<int32_t>(std::min(score, ceiling));
}
