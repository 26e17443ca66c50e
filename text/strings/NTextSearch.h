#pragma once
// A pattern prepared once and then found quickly in many texts (quick search:
// each mismatch jumps by the shift of the text unit just past the window).
// Accented letters of UTF-16 texts and of the pattern are folded to their base
// letters; a search that is not case sensitive also folds 'A' to 'Z'.
//
// The word-list score NStringArray::MatchScore (core/containers/NStringArray.h) is
// defined with it in text/strings/NTextSearch.cpp.
//
// Prepared by one thread; once prepared, Find may run on several at once.

#include <cstdint>
#include <memory>

#include "text/strings/NString.h"

class NTextSearch {
public:
  // Pattern units that stay outside ASCII after accent folding (such as
  // U+00DF) match no text unit.
  NTextSearch(const NString& pattern, bool caseSensitive);

  // The index of the first occurrence at or after start (a negative start
  // counts as 0), or -1. An empty pattern is found at start when start lies
  // within the text.
  int32_t Find(const NString& text, int32_t start) const;

private:
  template <bool CaseSensitive, class Unit>
  int32_t FindIn(const Unit* text, int32_t length, int32_t start) const;

  uint8_t mCaseSensitive;
  std::unique_ptr<uint8_t[]> mPattern; // folded units, one byte each
  int32_t mLength;
  int32_t mShift[256]; // by the low byte of the text unit past the window
};
