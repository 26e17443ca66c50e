#pragma once
// One row of a list box or tree: the switchable item of the editor's lists,
// grown by the state the list controls keep per item (check state, enabled,
// selected, open, whether it shows a check box), its measure, caption,
// colours, painting hooks, id and ordering. NListTextItem is the standard
// item: a caption whose text is its id. GUI thread.

#include <cstdint>

#include "drawer/NRect.h"
#include "params/values/NCaptionHandle.h"
#include "plugin/object/NSwitchableItem.h"

class NDrawer;
class NListBox;
class NXmlElement;

class NListItem : public NSwitchableItem {
public:
  // The bits of the state byte (GetState).
  enum StateBit : uint8_t {
    kStateCheckMask = 0x03,
    kStateEnabled = 0x04,
    kStateSelected = 0x08,
    kStateOpen = 0x10,
    kStateHasCheckBox = 0x20,
  };

  using NSwitchableItem::GetCaption;

  // -- Operations appended to the switchable item's, in slot order ----------

  // The five stored bytes packed as the StateBit bits say.
  virtual void GetState(uint8_t& state) const;
  virtual bool HasCheckBox() const { return HasCheckBoxByte != 0; }
  virtual void SetHasCheckBox(bool has) { HasCheckBoxByte = has ? 1 : 0; }
  // 0 unchecked, 1 checked, 2 the third state.
  virtual int32_t GetCheck() const { return Check; }
  virtual void SetCheck(int32_t check) { Check = static_cast<int8_t>(check); }
  virtual bool IsEnabled() const { return Enabled != 0; }
  virtual void SetEnabled(bool enabled) { Enabled = enabled ? 1 : 0; }
  virtual bool IsSelected() const { return Selected != 0; }
  virtual void SetSelected(bool selected) { Selected = selected ? 1 : 0; }
  // The row height for the caption laid out in width pixels (below 1: its
  // natural height); 0, the base's answer, leaves the list's own row height.
  virtual int32_t Measure(NListBox& list, int32_t width, bool isCurrent);
  // The caption to paint for that state.
  virtual void GetCaption(NCaptionHandle& caption, NListBox& list, uint8_t state) = 0;
  // True when the item paints its own background: fill and frame are then
  // painted where their alpha byte is not 0.
  virtual bool GetColors(NListBox& list, uint8_t state, const NRect& rect, uint32_t& fill,
                         uint32_t& frame);
  // True when the item painted itself completely.
  virtual bool CustomPaint(NListBox& list, NDrawer& drawer, const NRect& rect, uint8_t state,
                           int32_t index);
  // Whether GetId identifies the items.
  virtual bool HasId() const { return false; }
  virtual void GetId(NString& id) const { id = NString(); }
  // Hooks of a press and a double click; true when handled.
  virtual bool OnLeftDown(NListBox& list) { return (void)list, false; }
  virtual bool OnDoubleClick(NListBox& list) { return (void)list, false; }
  virtual bool OnRightDown(NListBox& list) { return (void)list, false; }
  // Negative, 0 or positive as the item orders before, with or after.
  virtual int32_t Compare(const NListItem& other) const { return (void)other, 0; }
  virtual int32_t CompareText(const NString& text) const { return (void)text, 0; }

  // -- Stored state -----------------------------------------------------------

  int8_t Check = 0;
  uint8_t Enabled = 1;
  uint8_t Selected = 0;
  uint8_t Open = 0;
  uint8_t HasCheckBoxByte = 1;
};

// A caption as a row; its id is the caption's text, its order the texts' without case.
class NListTextItem : public NListItem {
public:
  NListTextItem();
  explicit NListTextItem(const NCaptionHandle& caption);

  // The caption keys ("text", "icon", ...), "check", "hascheckbox",
  // "enabled" and "selected" of an "item" element.
  void ReadAttributes(NXmlElement& element);

  NSwitchableCaption GetCaption() const override;
  int32_t Measure(NListBox& list, int32_t width, bool isCurrent) override;
  void GetCaption(NCaptionHandle& caption, NListBox& list, uint8_t state) override;
  bool HasId() const override { return true; }
  void GetId(NString& id) const override;
  int32_t Compare(const NListItem& other) const override;
  int32_t CompareText(const NString& text) const override;

  NCaptionHandle Caption;
};
