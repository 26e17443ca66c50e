#pragma once
// A folder of the presets window's tree: a store element shown as a row,
// owned by its parent item (the root by the tree). Trees of any depth are
// destroyed without recursion.

#include <cstdint>
#include <memory>
#include <vector>

#include "presets/presetable/NPresetCaption.h"
#include "text/strings/NString.h"

class NXmlElement;

struct NPresetFolderItem {
  static constexpr uint8_t kCheckMask = 0x03; // 0 unchecked, 1 checked; 2 and 3 only drawn
  static constexpr uint8_t kEnabled = 0x04;
  static constexpr uint8_t kCurrent = 0x08; // set only while painting
  static constexpr uint8_t kOpen = 0x10;
  static constexpr uint8_t kHasCheckBox = 0x20;
  // Enabled, open, with a check box: how the preset manager makes its items.
  static constexpr uint8_t kNewItemFlags = kEnabled | kOpen | kHasCheckBox;

  NPresetFolderItem() = default;
  NPresetFolderItem(const NPresetFolderItem&) = delete;
  NPresetFolderItem& operator=(const NPresetFolderItem&) = delete;
  ~NPresetFolderItem() { ClearChildren(true); }

  bool IsOpen() const { return (flags & kOpen) != 0; }
  void SetOpen(bool open) { flags = open ? flags | kOpen : flags & ~kOpen; }
  int32_t GetCheck() const { return flags & kCheckMask; }
  void SetCheck(int32_t state) { flags = (flags & ~kCheckMask) | (state & kCheckMask); }

  // Destroys every child with its descendants; freeStorage also gives back
  // the children array's block.
  void ClearChildren(bool freeStorage);
  // Links the children to their siblings in array order.
  void LinkChildren();

  uint8_t flags = 0;
  NPresetFolderItem* parent = nullptr;
  NPresetFolderItem* next = nullptr;
  NPresetFolderItem* previous = nullptr;
  int32_t depth = 0;
  std::vector<std::unique_ptr<NPresetFolderItem>> children;
  NString name;
  NXmlElement* element = nullptr; // not owned
  NPresetCaptionHandle caption;
};
