// The translation of parameter names written by older versions into records
// of the registry.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "core/threads/NTriedLock.h"
#include "plugin/object/NAudioPluginBase.h"
#include "text/format/NFormat.h"
#include "text/strings/NTextCompare.h"
#include "text/strings/NTextSearch.h"
#include "text/strings/SplitWords.h"

namespace {

// Whether name begins with prefix, ASCII case ignored; a name shorter than
// the prefix counts when it matches the prefix's beginning.
bool BeginsWith(const NString& name, const NString& prefix) {
  const int32_t count = std::min(name.Length(), prefix.Length());
  return name.CompareSubNoCase(0, prefix, 0, count) == 0;
}

bool EndsWith(const NString& name, const NString& suffix) {
  const int32_t start = name.Length() - suffix.Length();
  return start >= 0 && name.CompareSubNoCase(start, suffix, 0, suffix.Length()) == 0;
}

void ReplaceEvery(NString& name, const NString& pattern, const NString& replacement) {
  for (int32_t at = name.FindNoCase(pattern, 0); at >= 0;
       at = name.FindNoCase(pattern, at + replacement.Length()))
    name.Replace(at, pattern.Length(), replacement);
}

// Searching back from before, the first upper-case ASCII letter that follows
// a blank or control unit; 0 when there is none.
int32_t WordStartBefore(const NString& name, int32_t before) {
  for (int32_t p = before - 1; p >= 1; --p) {
    const char16_t unit = name.UnitAt(p);
    if (unit >= u'A' && unit <= u'Z' && name.UnitAt(p - 1) <= 32) return p;
  }
  return 0;
}

// "Band 1 - Gain (Low)" becomes "Band 1 - Low Gain": each parenthesis, with
// the blank before it, moves its content before the word it follows. Each
// pass removes one "(", so the loop ends.
void MoveParenthesesForward(NString& name) {
  for (;;) {
    const int32_t open = name.Find(NString("("), 0);
    if (open < 0) return;
    const int32_t close = name.Find(NString(")"), open + 1);
    if (close < 0) return;
    NString inner = name.Mid(open + 1, close - open - 1);
    inner.Append(NString(" "));
    const int32_t start = WordStartBefore(name, open);
    const int32_t from = open > 0 ? open - 1 : 0;
    name.Delete(from, close - from + 1);
    name.Insert(start, inner);
  }
}

void ReplacePrefix(NString& name, const NString& prefix, const NString& replacement) {
  if (BeginsWith(name, prefix)) name.Replace(0, prefix.Length(), replacement);
}

// Old modulator settings of the first parameter: "Value" stands for
// "Parameter 1 Value", and so on.
NString ModulatorSettingName(const NString& rest) {
  static const char* const kOld[] = {"Value", "MaxValue", "Range"};
  static const char* const kNew[] = {"Parameter 1 Value", "Parameter 1 MaxValue",
                                     "Parameter 1 Range"};
  for (size_t i = 0; i < std::size(kOld); ++i)
    if (EqualsNoCase(rest, NString::FromAnsi(kOld[i]))) return NString::FromAnsi(kNew[i]);
  return rest;
}

// The optional "-" and decimal digits at the start, held to the int32 range.
int32_t LeadingNumber(const NString& text) {
  int32_t position = 0;
  const bool negative = text.Length() > 0 && text.UnitAt(0) == u'-';
  if (negative) ++position;
  int64_t number = 0;
  for (; position < text.Length(); ++position) {
    const char16_t unit = text.UnitAt(position);
    if (unit < u'0' || unit > u'9') break;
    number = std::min<int64_t>(number * 10 + (unit - u'0'), INT32_MAX);
  }
  return static_cast<int32_t>(negative ? -number : number);
}

// "MultiParameter 3 - Value" becomes "MultiParameters - Param 3 - Value".
void RewriteMultiParameter(NString& name) {
  const int32_t at = name.FindNoCase(NString("MultiParameter "), 0);
  if (at < 0) return;
  name.Replace(at, 15, NString("Param "));
  if (at == 0 && name.Length() > 9) name.Insert(0, NString("MultiParameters - "));
}

// "LFO 2 - Rate" and "Modulators - LFO 2 - Rate" become
// "Modulators - Mod 2 - Rate".
void RewriteModulator(NString& name) {
  const NString shortPrefix("LFO ");
  const NString longPrefix("Modulators - LFO ");
  if (BeginsWith(name, shortPrefix))
    name.Delete(0, shortPrefix.Length());
  else if (BeginsWith(name, longPrefix))
    name.Delete(0, longPrefix.Length());
  else
    return;
  const int32_t number = LeadingNumber(name);
  // The number and the " - " after it.
  name.Delete(0, number > 9 ? 5 : 4);
  name = NFormat(NString("Modulators - Mod {0} - {1}"))
             .ArgInt(number)
             .Arg(ModulatorSettingName(name))
             .GetText();
}

// "MultiParameters - Param 3 - Value" becomes
// "MultiParameters - Param 3 - Parameter 1 Value".
void RewriteMultiParameterSetting(NString& name) {
  const NString prefix("MultiParameters - Param ");
  const int32_t at = name.Find(prefix, 0);
  if (at < 0) return;
  int32_t rest = at + prefix.Length();
  while (rest < name.Length() && name.UnitAt(rest) >= u'0' && name.UnitAt(rest) <= u'9')
    ++rest;
  rest += 3;
  if (rest > name.Length()) return;
  name.Replace(rest, name.Length() - rest, ModulatorSettingName(name.Mid(rest, name.Length())));
}

// The rules whose result FindParameter looks up.
void RewriteOldName(NString& name) {
  ReplaceEvery(name, NString("Equalizer band"), NString("EQ"));
  if (EndsWith(name, NString(" - Velocity max")))
    name.Replace(name.Length() - 12, 12, NString("Enable"));
  MoveParenthesesForward(name);
  ReplacePrefix(name, NString("MIDI controllers - Controller "), NString("MIDI controllers - "));
  ReplacePrefix(name, NString("MIDI note controllers - Note controller "),
                NString("MIDI note controllers - "));
}

// The words a name is compared by; parentheses separate like blanks.
void WordsOfName(NString name, NStringArray& words) {
  name.ReplaceChar(u'(', u' ');
  name.ReplaceChar(u')', u' ');
  SplitWords(name, words, true);
}

// How many words of the name equal a word of the record's list. An empty
// word (a name ending in separators gives one) is no word to share.
int32_t SharedWordCount(const NStringArray& words, const NStringArray& record) {
  int32_t score = 0;
  for (int32_t w = 0; w < words.Count(); ++w) {
    if (words[w].IsEmpty()) continue;
    for (int32_t r = 0; r < record.Count(); ++r) {
      if (EqualsNoCase(words[w], record[r])) {
        ++score;
        break;
      }
    }
  }
  return score;
}

NString BorrowName(const char* name) {
  return NString::FromLiteral(name, static_cast<int32_t>(std::strlen(name)));
}

} // namespace

int32_t NAudioPluginBase::TranslateOldParameterName(NString name, NString* foundName) {
  if (name.IsEmpty()) return -1;
  const NTriedLock lock(mRegistryLock);
  if (!lock.Held() || mRecords.empty()) return -1;
  int32_t index = FindParameter(name);
  if (index >= 0) return index;
  NString translated = name;
  if (TranslateParameterName(translated)) {
    index = FindParameter(translated);
    if (index >= 0) return index;
  }
  const NString region("Region selection - ");
  const int32_t regionAt = name.Find(region, 0);
  if (regionAt >= 0) {
    NString legato = name;
    legato.Replace(regionAt, region.Length(), NString("Legato - "));
    index = FindParameter(legato);
    if (index >= 0) return index;
  }
  const NString asked = name;
  bool similar = false;
  index = LookUpRewritten(name, similar);
  if (index < 0) return -1;
  const NString registered = NString::FromAnsi(mRecords[static_cast<size_t>(index)].name);
  if (foundName) *foundName = registered;
  NString line = asked;
  line.Append(NString("   >>>>   ")).Append(registered);
  if (similar) line.Append(NString("   (similarity!)"));
  line.Append(NString("\n"));
  GetSharedRecord().AppendReplacement(line);
  return index;
}

int32_t NAudioPluginBase::LookUpRewritten(NString& name, bool& similar) {
  RewriteOldName(name);
  int32_t index = FindParameter(name);
  if (index >= 0) return index;
  for (void (*rule)(NString&) :
       {RewriteMultiParameter, RewriteModulator, RewriteMultiParameterSetting}) {
    rule(name);
    index = LookUpName(name);
    if (index >= 0) return index;
  }
  const NString band("Band 1 - ");
  NString banded = band;
  index = LookUpName(banded.Append(name));
  if (index < 0 && BeginsWith(name, band))
    index = LookUpName(name.Mid(band.Length(), name.Length()));
  if (index >= 0) return index;
  index = FindRecordContaining(name);
  if (index >= 0) return index;
  similar = true;
  return FindMostSimilarRecord(name);
}

int32_t NAudioPluginBase::FindRecordContaining(const NString& name) const {
  const NTextSearch search(name, false);
  for (size_t i = 0; i < mRecords.size(); ++i)
    if (search.Find(BorrowName(mRecords[i].name), 0) >= 0) return static_cast<int32_t>(i);
  return -1;
}

// On equal scores the earlier record wins; nothing above 0 is no match.
int32_t NAudioPluginBase::FindMostSimilarRecord(const NString& name) const {
  NStringArray words;
  WordsOfName(name, words);
  int32_t best = -1;
  int32_t bestScore = 0;
  NStringArray uncached;
  for (size_t i = 0; i < mRecords.size(); ++i) {
    const auto index = static_cast<int32_t>(i);
    const NStringArray* list = &uncached;
    if (index < mWordLists.Count()) {
      list = &mWordLists[index];
    } else {
      // Appended after the build: scored, not kept, since look-ups never
      // write the cache.
      uncached.Clear();
      WordsOfName(NString::FromAnsi(mRecords[i].name), uncached);
    }
    const int32_t score = SharedWordCount(words, *list);
    if (score > bestScore) {
      best = index;
      bestScore = score;
    }
  }
  return best;
}

void NAudioPluginBase::FillWordLists() {
  const int32_t filled = mWordLists.Count();
  try {
    for (size_t i = static_cast<size_t>(filled); i < mRecords.size(); ++i)
      WordsOfName(NString::FromAnsi(mRecords[i].name), mWordLists.Add());
  } catch (...) {
    // No partial list stays behind.
    mWordLists.SetCount(filled, false);
    throw;
  }
}
