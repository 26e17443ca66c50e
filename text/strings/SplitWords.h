#pragma once
// Cuts a name into its words for comparing names word by word.

#include "core/containers/NStringArray.h"
#include "text/strings/NString.h"

// Appends the words of text to words. A word is a run of ASCII letters and
// digits; every other unit separates. With joinNumbers, a run of digits that
// follows a word with only separators between, and is not directly followed
// by a letter, joins that word after one blank ("Band 1 - Gain" gives "Band 1"
// and "Gain"; "Point 3a" gives "Point" and "3a"). Each pass adds one word, an
// empty one when only separators were left.
void SplitWords(const NString& text, NStringArray& words, bool joinNumbers);
