#pragma once
// How well a typed text names an item of a list, for picking the item a user
// means from a loosely typed name ("hi" for "High", "gain 2 b" for
// "Band 2 Gain"). Only the ASCII letters fold their case; 8-bit and 16-bit
// texts compare unit by unit.

#include <cstdint>

#include "text/strings/NString.h"

// The similarity of typed to item. Containment either way scores
// 1000 per contained unit, less the two lengths, so that among containing
// items the shorter wins; otherwise each word of item (a run of ASCII letters
// and digits) adds its longest prefix found in typed.
int32_t TextMatchScore(const NString& item, const NString& typed);

// The longest prefix of the word text[start, start + length) that occurs
// anywhere in other, ignoring ASCII case; 0 for a length below 1.
int32_t LongestWordPrefixMatch(const NString& text, int32_t start, const NString& other,
                               int32_t length);
