#pragma once
// How the editor's lists of switchable items (modules, bands) show an item
// and toggle it.

#include "text/strings/NString.h"

// A caption and whether it is drawn in the bypassed style.
struct NSwitchableCaption {
  NString text;
  bool bypassed = false;
};

class NSwitchableItem {
public:
  virtual ~NSwitchableItem() = default;
  // The kind letter of the item in the lists.
  virtual char16_t GetKindChar() const { return u'$'; }
  virtual NSwitchableCaption GetCaption() const = 0;
  // Switches the item; true when it handled the toggle. Base: false.
  virtual bool Toggle() { return false; }
};
