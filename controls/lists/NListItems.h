#pragma once
// The row classes of the list controls besides menu items: a caption with
// attached objects (preset lists, skinned text lists), a named flag with a
// check box bound to a flag elsewhere, a plain text, and a file or folder of
// a folder listing. GUI thread.

#include <cstdint>

#include "controls/lists/NListItem.h"
#include "core/containers/NDataSlots.h"
#include "graphics/bitmap/NBitmap.h"

// An object attached to an item; deleted with it when Kind is
// NDataSlot::kOwned.
struct NItemAttachment {
  int32_t Kind = 0;
  NSlotData* Data = nullptr;

  // Deletes owned data; Kind 0 and no data afterwards.
  void Release();
};

// A caption as a row; its text is the caption's, ordered without case.
class NCaptionItem : public NListItem {
public:
  explicit NCaptionItem(const NCaptionHandle& caption);
  // Releases the text, then the second and the first attachment.
  ~NCaptionItem() override;
  NCaptionItem(const NCaptionItem&) = delete;
  NCaptionItem& operator=(const NCaptionItem&) = delete;

  NSwitchableCaption GetCaption() const override;
  int32_t Measure(NListBox& list, int32_t width, bool isCurrent) override;
  void GetCaption(NCaptionHandle& caption, NListBox& list, uint8_t state) override;
  bool HasId() const override { return true; }
  void GetId(NString& id) const override;
  int32_t Compare(const NListItem& other) const override;
  int32_t CompareText(const NString& text) const override;

  NCaptionHandle Caption;
  NItemAttachment First;
  NItemAttachment Second;
  NString Text;
};

// A named check box bound to a flag: checking the item writes the flag.
class NFlagItem : public NListItem {
public:
  // Bound to its own flag until Bind.
  explicit NFlagItem(const NString& text);
  ~NFlagItem() override;
  NFlagItem(const NFlagItem&) = delete;
  NFlagItem& operator=(const NFlagItem&) = delete;

  // Checking the item writes flag from now on; it keeps its check state.
  void Bind(bool& flag) { BoundFlag = &flag; }

  // Stores the state, marks the item changed and writes the bound flag as
  // state not 0 where it differs.
  void SetCheck(int32_t check) override;

  NSwitchableCaption GetCaption() const override;
  int32_t Measure(NListBox& list, int32_t width, bool isCurrent) override;
  // A single centred line of the text.
  void GetCaption(NCaptionHandle& caption, NListBox& list, uint8_t state) override;
  bool HasId() const override { return true; }
  void GetId(NString& id) const override { id = Text; }
  int32_t Compare(const NListItem& other) const override;
  int32_t CompareText(const NString& text) const override;

  bool OwnFlag = false;
  bool* BoundFlag = &OwnFlag;
  bool Changed = false;
  NString Text;
  NItemAttachment Attached;
};

// A text as a row of the list's own height.
class NTextListItem : public NListItem {
public:
  explicit NTextListItem(const NString& text);

  NSwitchableCaption GetCaption() const override;
  // A single centred line of the text.
  void GetCaption(NCaptionHandle& caption, NListBox& list, uint8_t state) override;
  bool HasId() const override { return true; }
  void GetId(NString& id) const override { id = Text; }

  NString Text;
};

// A file or folder: its name is its id, its display text its caption,
// beside an icon (the external one, else its own, else for a folder the
// standard "directory" icon).
class NFileEntryItem : public NListItem {
public:
  static constexpr int32_t kFolderIcon = 42;

  NFileEntryItem(const NString& name, const NString& display, bool folder);
  NFileEntryItem(const NFileEntryItem&) = delete;
  NFileEntryItem& operator=(const NFileEntryItem&) = delete;

  NSwitchableCaption GetCaption() const override;
  int32_t Measure(NListBox& list, int32_t width, bool isCurrent) override;
  void GetCaption(NCaptionHandle& caption, NListBox& list, uint8_t state) override;
  bool HasId() const override { return true; }
  void GetId(NString& id) const override { id = Name; }
  // The name against text in natural order without case.
  int32_t CompareText(const NString& text) const override;

  NString Name;
  NString Display;
  NBitmap Icon;
  // Shown instead of Icon when set; not owned.
  const NBitmapBase* ExternalIcon = nullptr;
  bool Folder = false;
};
