#pragma once
// Arrays that own texts: NStringArray, NStringPairArray, and records of a text
// and an int32 value kept in text order.

#include <cstdint>
#include <type_traits>

#include "core/containers/NArray.h"
#include "core/memory/NRelocatable.h"
#include "text/strings/NString.h"

// Texts, copied in on Add (shared by the copy rule) and released on removal
// unless kept. Clear() releases every text and frees the block.
class NStringArray : public NArray<NString> {
public:
  using Compare = int32_t (*)(const NString&, const NString&);

  // Stable sort without case and accents.
  void Sort();
  // Stable sort by the given order, e.g. CompareNaturalNoCase.
  void SortNatural(Compare compare);

  // Binary search over items first..last of an array sorted by CompareNoCase:
  // the index of an item equal to key (any one of equal items), or -1.
  static int32_t FindSortedNoCase(const NStringArray& array, int32_t first, int32_t last,
                                  const NString& key);

  // The texts in order with the separator between each two; always a newly
  // built text, the empty text for an empty array.
  NString Join(const NString& separator) const;

  // How well two word lists match, higher for a better match: a list held in
  // the other outweighs any run of shared words, and a run of shared words
  // outweighs any number of shared prefixes. Defined in text/strings/NTextSearch.cpp.
  static int32_t MatchScore(const NStringArray& words, const NStringArray& other);
};

struct NStringPair {
  NString first;
  NString second;
};
template <>
struct NIsRelocatable<NStringPair> : std::true_type {};

// Text pairs, 4 inline. Clear(forget, free) releases both texts of every
// entry unless forget is set.
using NStringPairArray = NSmallArray<NStringPair, 4>;

struct NStringValue {
  NString text;
  int32_t value;
};
template <>
struct NIsRelocatable<NStringValue> : std::true_type {};

// Records of a text and a value, 4 inline, kept in ascending text order
// (without case and accents) by InsertSorted.
class NStringValueArray : public NSmallArray<NStringValue, 4> {
public:
  // Inserts a copy of text with value before any equal text (after the last
  // item when that one is equal); returns the index used.
  int32_t InsertSorted(const NString& text, int32_t value);
};
