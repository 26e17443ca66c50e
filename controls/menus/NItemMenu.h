#pragma once
// The entries a value control offers when its value's items are chosen from
// a list, and how a long list is cut into titled sections. Item texts holding
// " # " name their section before it ("Group # Item"). GUI thread.

#include <cstdint>
#include <vector>

#include "params/values/NCaptionHandle.h"
#include "text/strings/NString.h"

class NValue;

struct NItemMenuEntry {
  NCaptionHandle caption;
  int32_t item = 0;
  // The caption's text up to its first space; empty in separator mode.
  NString group;
};

struct NItemMenuEntries {
  std::vector<NItemMenuEntry> entries;
  // Some item text holds " # ": every item is an entry, without groups.
  bool separatorMode = false;
};

struct NItemMenuSection {
  NString title;
  std::vector<NItemMenuEntry> entries;
};

// Whether caption shows anything: an image, markup, a text callback or a
// non-empty text.
bool CaptionShowsSomething(const NCaptionHandle& caption);

// The entries of value's items; the current item's caption is a bold copy
// in style colour 2.
NItemMenuEntries CollectItemMenuEntries(const NValue& value, int32_t current);

// Separator mode, or more than 19 entries of which five in a row share a
// non-empty group.
bool WantsSectionedItemMenu(const NItemMenuEntries& entries);

// The sections of the sectioned item window, in order.
std::vector<NItemMenuSection> PlanItemMenuSections(const NItemMenuEntries& entries);
