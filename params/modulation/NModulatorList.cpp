/*
 * Resolves modulator names to list positions through a map that IndexNames rebuilds. Lookups
 * answer from the last rebuild, so a changed list needs a new one first.
 */
#include "params/modulation/NModulatorList.h"

void NModulatorList::IndexNames() {
  mNameIndex.Clear();
  for (int32_t i = 0; i < Count(); ++i) {
    const NString name = GetName(i);
    if (!mNameIndex.Find(name)) mNameIndex.Insert(name, i);
  }
}

int32_t NModulatorList::FindModulatorByName(const NString& name) const {
  const int32_t position = FindIndexed(name);
  if (position >= 0) return position;
  // Older settings name the note modulators "Note " + their present name.
  static const NString kNotePrefix("Note ");
  const int32_t prefix = kNotePrefix.Length();
  // A name that is only the prefix has no word left to look up.
  if (name.Length() <= prefix || name.CompareSubNoCase(0, kNotePrefix, 0, prefix) != 0) return -1;
  NString word = name.Mid(prefix, name.Length() - prefix);
  const char16_t first = word.UnitAt(0);
  // "Note velocity" is looked up as "Velocity"; a first character outside a to z stays as it is.
  if (first >= u'a' && first <= u'z') {
    const char16_t upper = static_cast<char16_t>(first - u'a' + u'A');
    word = NString::FromUnits(&upper, 1).Append(word.Mid(1, word.Length() - 1));
  }
  return FindIndexed(word);
}
