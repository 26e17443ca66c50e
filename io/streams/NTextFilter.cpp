/*
 * Turns a query such as "a&b|c" into groups of searches, so that a text passes when it holds both
 * a and b, or c. Matching goes group by group and stops at the first result that settles the
 * answer. The tree walk at the end applies a filter to the named elements below one element,
 * joining two attribute texts for each.
 */
#include "io/streams/NTextFilter.h"

#include <memory>

#include "core/containers/NStringArray.h"
#include "io/xml/NXmlElement.h"
#include "io/xml/NXmlKey.h"

void NTextFilterGroup::AddSearch(const NString& pattern, bool caseSensitive) {
  auto search = std::make_unique<NTextSearch>(pattern, caseSensitive);
  mSearches.Add(search.get()); // may raise; the search is still ours then
  search.release();
}

bool NTextFilterGroup::Matches(const NString& text) const {
  for (int32_t i = 0; i < mSearches.Count(); ++i)
    if (mSearches[i]->Find(text, 0) < 0) return false;
  return true;
}

void NTextFilter::Parse(const NString& text) {
  Clear();
  NStringArray alternatives;
  text.Split(u'|', alternatives, NString());
  for (int32_t i = 0; i < alternatives.Count(); ++i) {
    NStringArray terms;
    alternatives[i].Split(u'&', terms, NString());
    NTextFilterGroup& group = AddGroup();
    for (int32_t j = 0; j < terms.Count(); ++j)
      group.AddSearch(terms[j], false);
  }
}

void NTextFilter::Clear() {
  mGroups.Clear();
}

NTextFilterGroup& NTextFilter::AddGroup() {
  auto group = std::make_unique<NTextFilterGroup>();
  mGroups.Add(group.get()); // may raise; the group is still ours then
  // Growth of the array moves pointers, not groups, so the reference stays good while more groups
  // are added.
  return *group.release();
}

bool NTextFilter::Matches(const NString& text) const {
  // Without this test a filter with no groups would fall through the loop and reject the text.
  if (mGroups.Count() == 0) return true;
  for (int32_t i = 0; i < mGroups.Count(); ++i)
    if (mGroups[i]->Matches(text)) return true;
  return false;
}

int32_t NXmlElement::CountMatchingSubItems(const NString& name, const NString& keyA,
                                           const NString& keyB, const NTextFilter& filter) const {
  const NXmlKey a(keyA);
  const NXmlKey b(keyB);
  const NString none;
  int32_t count = 0;
  // Pre-order through the links, so a tree of any depth needs no stack.
  for (const NXmlElement* e = mSubItems.First(); e != nullptr;) {
    if (CompareNamesNoCase(e->mName, name) == 0) {
      NString text = e->GetAttributeText(a, none);
      // The space keeps the two texts apart: "ab" and "cd" do not match "bc".
      text.Append(" ");
      text.Append(e->GetAttributeText(b, none));
      if (filter.Matches(text)) ++count;
    }
    if (e->mSubItems.First() != nullptr) {
      e = e->mSubItems.First();
      continue;
    }
    // Climbs to the nearest ancestor with a next sibling; reaching this ends the walk before its
    // own siblings.
    while (e != this && e->Next() == nullptr)
      e = e->mParent;
    e = e != this ? e->Next() : nullptr;
  }
  return count;
}
