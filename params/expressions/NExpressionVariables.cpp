/*
 * Keeps three things in step index for index: the name, the entry and the pointer that evaluation
 * reads. Append is the one place that adds to them, and AddPointer, AddValue and Resize go through
 * it. The first 16 entries live in the object and later ones in heap blocks of 16, so growth adds
 * a block and leaves existing addresses alone.
 */
#include "params/expressions/NExpressionVariables.h"

#include <algorithm>

NExpressionVariables::~NExpressionVariables() {
  Clear();
}

void NExpressionVariables::AddPointer(const NString& name, const double* value) {
  Entry& entry = Append(name);
  entry.kind = kOutsideValue;
  entry.source = value;
  // Append has put the address of the entry's own value here. GetValue reads this array and not
  // entry.source, so both need the new pointer.
  mSources[Count() - 1] = value;
}

NExpressionVariables::Entry& NExpressionVariables::AddValue(const NString& name, double initial) {
  Entry& entry = Append(name);
  entry.value = initial;
  return entry;
}

void NExpressionVariables::Resize(int32_t count) {
  count = std::max(count, 0);
  if (count < Count()) {
    // The blocks stay allocated for later use; Append resets a slot before handing it out again.
    mNames.SetCount(count);
    mSources.SetCount(count);
    return;
  }
  Reserve(count);
  while (Count() < count)
    Append(NString());
}

void NExpressionVariables::Reserve(int32_t capacity) {
  EnsureEntries(capacity);
  // The arrays grow to canonical capacities only, so they reserve one too.
  const int32_t names = NStringArray::CanonicalCapacity(capacity);
  if (names > mNames.Capacity()) mNames.SetCapacity(names);
  const int32_t sources = decltype(mSources)::CanonicalCapacity(capacity);
  if (sources > mSources.Capacity()) mSources.SetCapacity(sources);
}

void NExpressionVariables::Clear() {
  mNames.Clear();
  mSources.Clear();
  for (int32_t i = 0; i < mBlocks.Count(); ++i)
    delete[] mBlocks[i];
  mBlocks.Clear();
}

NExpressionVariables::Entry& NExpressionVariables::GetEntry(int32_t index) {
  if (index < kInlineEntries) return mInline[index];
  // Index 37 gives beyond = 21, which is slot 5 of block 1.
  const int32_t beyond = index - kInlineEntries;
  return mBlocks[beyond / kBlockEntries][beyond % kBlockEntries];
}

int32_t NExpressionVariables::Find(const NString& name) const {
  for (int32_t i = 0; i < mNames.Count(); ++i)
    if (NamesEqual(mNames[i], name)) return i;
  return -1;
}

bool NExpressionVariables::NamesEqual(const NString& a, const NString& b) {
  if (a.Length() != b.Length()) return false;
  const auto fold = [](char16_t unit) -> char16_t {
    return unit >= u'A' && unit <= u'Z' ? unit + (u'a' - u'A') : unit;
  };
  for (int32_t i = 0; i < a.Length(); ++i)
    if (fold(a.UnitAt(i)) != fold(b.UnitAt(i))) return false;
  return true;
}

NExpressionVariables::Entry& NExpressionVariables::Append(const NString& name) {
  const int32_t index = Count();
  EnsureEntries(index + 1);
  mNames.Add(name);
  Entry& entry = GetEntry(index);
  entry = Entry();
  // The assignment above copied a pointer into the temporary Entry, so it has to be aimed at this
  // entry's own value.
  entry.source = &entry.value;
  try {
    mSources.Add(entry.source);
  } catch (...) {
    // Without this a failed Add would leave Count() one ahead of the sources.
    mNames.RemoveAt(index);
    throw;
  }
  return entry;
}

void NExpressionVariables::EnsureEntries(int32_t count) {
  while (kInlineEntries + mBlocks.Count() * kBlockEntries < count) {
    Entry* block = new Entry[kBlockEntries];
    try {
      mBlocks.Add(block);
    } catch (...) {
      delete[] block;
      throw;
    }
  }
}
