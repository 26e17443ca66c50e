#include "text/strings/KeywordSwitch.h"

#include <algorithm>
#include <cstring>

#include "text/strings/NTextCompare.h"

namespace {

constexpr int32_t kFreeSlot = -1;

inline uint16_t UnitValue(char unit) {
  return static_cast<unsigned char>(unit);
}
inline uint16_t UnitValue(char16_t unit) {
  return unit;
}

// Folds a unit as CompareNoCase does (accent, then ASCII case), so that every
// text the comparison calls equal lands in the same bucket.
inline uint16_t FoldUnit(uint16_t unit) {
  // Below 192 no unit carries an accent.
  const uint16_t base = unit < 192 ? unit : StripAccent(unit);
  return base >= 'A' && base <= 'Z' ? base + 32 : base;
}

// Each folded unit contributes its low byte, sign-extended, weighted by its
// position; the arithmetic wraps at 32 bits.
template <class Unit>
uint32_t Hash(const Unit* units, int32_t length, int32_t prefixLength) {
  uint32_t hash = 1;
  const int32_t end = length < prefixLength ? length : prefixLength;
  for (int32_t i = 0; i < end; ++i) {
    const int8_t low = static_cast<int8_t>(FoldUnit(UnitValue(units[i])) & 0xFF);
    hash ^= static_cast<uint32_t>(low) * static_cast<uint32_t>(i + 5);
  }
  return hash;
}

int32_t Length(const char* keyword) {
  return static_cast<int32_t>(std::strlen(keyword));
}

uint32_t KeywordBucket(const char* keyword, int32_t prefixLength, int32_t count) {
  return Hash(keyword, Length(keyword), prefixLength) % static_cast<uint32_t>(count);
}

// Scores every prefix length by how many keywords share a bucket; short
// prefixes are favoured, and the first one whose buckets hold at most two
// keywords is taken at once. counts is scratch room for count buckets.
int32_t ChoosePrefixLength(const char* const* keywords, int32_t count, int32_t* counts) {
  int32_t longestKeyword = 0;
  for (int32_t k = 0; k < count; ++k)
    longestKeyword = std::max(longestKeyword, Length(keywords[k]));
  int64_t best = INT32_MAX;
  int32_t bestLength = 1;
  for (int32_t length = 1; length <= longestKeyword; ++length) {
    std::fill(counts, counts + count, 0);
    for (int32_t k = 0; k < count; ++k)
      ++counts[KeywordBucket(keywords[k], length, count)];
    int64_t longest = 0, displaced = -count;
    for (int32_t b = 0; b < count; ++b) {
      longest = std::max<int64_t>(longest, counts[b]);
      displaced += std::max(counts[b], 1);
    }
    const int64_t cost = displaced * longest;
    if (length + cost < best) {
      if (longest < 3) return length;
      best = cost + length / 4;
      bestLength = length;
    }
  }
  return bestLength;
}

// Each keyword takes its bucket's slot when it is free; the others fill the
// free slots in order, each chained right behind its bucket's slot.
void Place(const char* const* keywords, int32_t count, int32_t prefixLength, int32_t* slots,
           int32_t* chain) {
  std::fill(slots, slots + count, kFreeSlot);
  std::fill(chain, chain + count, count);
  for (int32_t k = 0; k < count; ++k) {
    const uint32_t bucket = KeywordBucket(keywords[k], prefixLength, count);
    if (slots[bucket] == kFreeSlot) slots[bucket] = k;
  }
  // As many slots are free as keywords are left, and every slot before start
  // is taken, so the search for a free slot stays inside the table.
  int32_t start = 0;
  for (int32_t k = 0; k < count; ++k) {
    const uint32_t bucket = KeywordBucket(keywords[k], prefixLength, count);
    if (slots[bucket] == k) continue;
    while (slots[start] != kFreeSlot)
      ++start;
    slots[start] = k;
    chain[start] = chain[bucket];
    chain[bucket] = start;
    ++start;
  }
}

// The whole text equals the keyword, case and accents ignored, unit by unit
// as CompareNoCase folds them.
bool Matches(const NString& text, const char* keyword) {
  const int32_t length = text.Length();
  if (Length(keyword) != length) return false;
  return text.VisitUnits([&](const auto* units) {
    for (int32_t i = 0; i < length; ++i)
      if (FoldUnit(UnitValue(units[i])) != FoldUnit(UnitValue(keyword[i]))) return false;
    return true;
  });
}

} // namespace

namespace NKeywordTable {

uint32_t Bucket(const NString& text, int32_t prefixLength, int32_t count) {
  return text.VisitUnits([&](const auto* units) {
    return Hash(units, text.Length(), prefixLength);
  }) % static_cast<uint32_t>(count);
}

int32_t Build(const char* const* keywords, int32_t count, int32_t* slots, int32_t* chain) {
  const int32_t prefixLength = ChoosePrefixLength(keywords, count, slots);
  Place(keywords, count, prefixLength, slots, chain);
  return prefixLength;
}

int32_t Find(const NString& text, const char* const* keywords, int32_t count, int32_t prefixLength,
             const int32_t* slots, const int32_t* chain) {
  for (int32_t slot = static_cast<int32_t>(Bucket(text, prefixLength, count)); slot != count;
       slot = chain[slot]) {
    const int32_t keyword = slots[slot];
    if (Matches(text, keywords[keyword])) return keyword;
  }
  return -1;
}

} // namespace NKeywordTable
