#include "text/strings/SplitWords.h"

namespace {

bool IsDigit(char16_t unit) {
  return unit >= u'0' && unit <= u'9';
}

bool IsLetter(char16_t unit) {
  return (unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z');
}

bool IsWordUnit(char16_t unit) {
  return IsDigit(unit) || IsLetter(unit);
}

// The index of the first unit at or after from for which test fails.
template <class Test>
int32_t SkipWhile(const NString& text, int32_t from, Test test) {
  while (from < text.Length() && test(text.UnitAt(from)))
    ++from;
  return from;
}

int32_t SkipSeparators(const NString& text, int32_t from) {
  return SkipWhile(text, from, [](char16_t unit) { return !IsWordUnit(unit); });
}

// Appends to word the runs of digits that follow it; returns where the next
// word search starts.
int32_t JoinNumbers(const NString& text, int32_t position, NString& word) {
  for (;;) {
    const int32_t next = SkipSeparators(text, position);
    const int32_t digitsEnd = SkipWhile(text, next, IsDigit);
    if (digitsEnd == next || (digitsEnd < text.Length() && IsLetter(text.UnitAt(digitsEnd))))
      return next;
    word.Append(" ");
    word.Append(text.Mid(next, digitsEnd - next));
    position = digitsEnd;
  }
}

} // namespace

void SplitWords(const NString& text, NStringArray& words, bool joinNumbers) {
  int32_t position = 0;
  while (position < text.Length()) {
    const int32_t start = SkipSeparators(text, position);
    position = SkipWhile(text, start, IsWordUnit);
    NString word = text.Mid(start, position - start);
    if (joinNumbers) position = JoinNumbers(text, position, word);
    words.Add(word);
  }
}
