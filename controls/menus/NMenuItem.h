#pragma once
// The items of pop-up menus: a list row with a value, an optional sub-menu,
// a caption and an event posted when the item is chosen; and the row markup
// their captions show, an icon cell as wide as the widest standard icon
// beside the text. GUI thread.

#include <cstdint>

#include "controls/lists/NListItem.h"
#include "core/containers/NDataSlots.h"
#include "core/events/NEvent.h"

class NListBox;

// The menu-item row of text (escaped for the markup, bold with bold) beside
// standard icon icon (-1: an empty icon cell).
NString BuildMenuItemRowMarkup(const NString& text, int32_t icon, bool bold);
// The menu row of caption (escaped for the markup, bold) over help (markup as
// given, dimmed) beside standard icon icon (-1: an empty icon cell).
NString MakeMenuRowMarkup(const NString& caption, const NString& help, int32_t icon);

class NMenuItem : public NListItem {
public:
  static constexpr int32_t kDataSlotCount = 8;

  // A row of text beside standard icon icon (-1 none), bold with bold.
  NMenuItem(const NString& text, int32_t icon, int64_t value, bool bold);
  // A row of caption over help (markup) beside standard icon icon (-1 none).
  NMenuItem(const NString& caption, const NString& help, int32_t icon, int64_t value);
  // A row showing caption.
  NMenuItem(const NCaptionHandle& caption, int64_t value);
  // Deletes an owned sub-menu and frees the data slots.
  ~NMenuItem() override;
  NMenuItem(const NMenuItem&) = delete;
  NMenuItem& operator=(const NMenuItem&) = delete;

  NSwitchableCaption GetCaption() const override;
  // The caption's height in width pixels; its natural height below 1.
  int32_t Measure(NListBox& list, int32_t width, bool isCurrent) override;
  void GetCaption(NCaptionHandle& caption, NListBox& list, uint8_t state) override;

  // The menu opened from the item; with owns the item deletes it.
  void SetSubmenu(NListBox* submenu, bool owns);
  NListBox* GetSubmenu() const { return Submenu; }

  int64_t Value = 0;
  NCaptionHandle Caption;
  // Posted with the item as source when the item is chosen.
  NEvent<NEventData> OnChosen;
  NDataSlot Slots[kDataSlotCount];

private:
  NListBox* Submenu = nullptr;
  bool OwnsSubmenu = false;
};
