#include "controls/lists/NListItem.h"

#include "controls/lists/NListBox.h"
#include "controls/standard/NWindowPainter.h"
#include "io/xml/NXmlElement.h"

void NListItem::GetState(uint8_t& state) const {
  state = static_cast<uint8_t>(Check & kStateCheckMask);
  if (Enabled) state |= kStateEnabled;
  if (Selected) state |= kStateSelected;
  if (Open) state |= kStateOpen;
  if (HasCheckBoxByte) state |= kStateHasCheckBox;
}

int32_t NListItem::Measure(NListBox& list, int32_t width, bool isCurrent) {
  (void)list, (void)width, (void)isCurrent;
  return 0;
}

bool NListItem::GetColors(NListBox& list, uint8_t state, const NRect& rect, uint32_t& fill,
                          uint32_t& frame) {
  (void)list, (void)state, (void)rect, (void)fill, (void)frame;
  return false;
}

bool NListItem::CustomPaint(NListBox& list, NDrawer& drawer, const NRect& rect, uint8_t state,
                            int32_t index) {
  (void)list, (void)drawer, (void)rect, (void)state, (void)index;
  return false;
}

// -- NListTextItem --------------------------------------------------------------

NListTextItem::NListTextItem() : NListTextItem(NCaptionHandle(NString(), NCaptionHandle::kCentred)) {}

NListTextItem::NListTextItem(const NCaptionHandle& caption) : Caption(caption) {}

void NListTextItem::ReadAttributes(NXmlElement& element) {
  Caption.Edit().ReadAttributes(element);
  if (element.HasAttribute("check")) SetCheck(element.GetAttribute().ToInt());
  if (element.HasAttribute("hascheckbox")) SetHasCheckBox(element.GetAttribute().ToBool());
  if (element.HasAttribute("enabled")) SetEnabled(element.GetAttribute().ToBool());
  if (element.HasAttribute("selected")) SetSelected(element.GetAttribute().ToBool());
}

NSwitchableCaption NListTextItem::GetCaption() const {
  NSwitchableCaption caption;
  GetId(caption.text);
  return caption;
}

int32_t NListTextItem::Measure(NListBox& list, int32_t width, bool isCurrent) {
  (void)isCurrent;
  const NCaption* caption = Caption.Get();
  if (!caption) return 0;
  NMeasuringDrawer measuring(list);
  return width < 1 ? caption->GetHeight(Caption, measuring.Get())
                   : caption->GetHeightForWidth(Caption, measuring.Get(), width);
}

void NListTextItem::GetCaption(NCaptionHandle& caption, NListBox& list, uint8_t state) {
  (void)list, (void)state;
  caption = Caption;
}

void NListTextItem::GetId(NString& id) const {
  if (Caption.Get())
    Caption.GetText(id);
  else
    id = NString();
}

int32_t NListTextItem::Compare(const NListItem& other) const {
  NString text;
  other.GetId(text);
  return CompareText(text);
}

int32_t NListTextItem::CompareText(const NString& text) const {
  NString own;
  GetId(own);
  return CompareNaturalNoCase(own, text);
}
