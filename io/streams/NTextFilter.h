#pragma once
// The search filter of the preset browser: groups of prepared text searches.
// A text passes when some group finds every one of its searches in it; a
// filter without groups, and a group without searches, pass every text.
// Built by one thread; once built, Matches may run on several at once.

#include <cstdint>

#include "core/containers/NArray.h"
#include "text/strings/NString.h"
#include "text/strings/NTextSearch.h"

// Searches that must all be found in a text.
class NTextFilterGroup {
public:
  NTextFilterGroup() = default;
  NTextFilterGroup(const NTextFilterGroup&) = delete;
  NTextFilterGroup& operator=(const NTextFilterGroup&) = delete;

  void AddSearch(const NString& pattern, bool caseSensitive);
  int32_t GetSearchCount() const { return mSearches.Count(); }
  bool Matches(const NString& text) const;

private:
  NPointerArray<NTextSearch> mSearches;
};

class NTextFilter {
public:
  NTextFilter() = default;
  NTextFilter(const NTextFilter&) = delete;
  NTextFilter& operator=(const NTextFilter&) = delete;

  // Clears the filter, then one group per part of text between '|' and in
  // each group one search, ignoring case, per part between '&'.
  void Parse(const NString& text);
  // No groups: every text passes.
  void Clear();
  // A new empty group, appended after the others; it lives as long as the filter.
  NTextFilterGroup& AddGroup();
  int32_t GetGroupCount() const { return mGroups.Count(); }
  bool Matches(const NString& text) const;

private:
  NPointerArray<NTextFilterGroup> mGroups;
};
