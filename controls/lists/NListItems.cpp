#include "controls/lists/NListItems.h"

#include <algorithm>

#include "controls/lists/NListBox.h"
#include "controls/standard/NWindowPainter.h"

namespace {

// The row height of item's caption: laid out in width, or natural when width
// is not above 0.
int32_t MeasureItemCaption(NListItem& item, NListBox& list, int32_t width) {
  NCaptionHandle caption;
  uint8_t state = 0;
  item.GetState(state);
  item.GetCaption(caption, list, state);
  const NCaption* shown = caption.Get();
  if (!shown) return 0;
  NMeasuringDrawer measuring(list);
  return width > 0 ? shown->GetHeightForWidth(caption, measuring.Get(), width)
                   : shown->GetHeight(caption, measuring.Get());
}

// Whole texts compared without ASCII case; a text orders before its
// continuations.
int32_t CompareNoCase(const NString& a, const NString& b) {
  const int32_t shared = std::min(a.Length(), b.Length());
  const int32_t units = a.CompareSubNoCase(0, b, 0, shared);
  return units != 0 ? units : a.Length() - b.Length();
}

NCaptionHandle MakeLineCaption(const NString& text) {
  return NCaptionHandle(text, NCaptionHandle::kCentred);
}

NSwitchableCaption CaptionOf(const NString& text) {
  NSwitchableCaption caption;
  caption.text = text;
  return caption;
}

} // namespace

void NItemAttachment::Release() {
  if (Kind == NDataSlot::kOwned) delete Data;
  Kind = 0;
  Data = nullptr;
}

// -- NCaptionItem ---------------------------------------------------------------

NCaptionItem::NCaptionItem(const NCaptionHandle& caption) : Caption(caption) {}

NCaptionItem::~NCaptionItem() {
  Text = NString();
  Second.Release();
  First.Release();
}

NSwitchableCaption NCaptionItem::GetCaption() const {
  NSwitchableCaption caption;
  GetId(caption.text);
  return caption;
}

int32_t NCaptionItem::Measure(NListBox& list, int32_t width, bool isCurrent) {
  (void)isCurrent;
  return MeasureItemCaption(*this, list, width);
}

void NCaptionItem::GetCaption(NCaptionHandle& caption, NListBox& list, uint8_t state) {
  (void)list, (void)state;
  caption = Caption;
}

void NCaptionItem::GetId(NString& id) const {
  if (Caption.Get())
    Caption.GetText(id);
  else
    id = NString();
}

int32_t NCaptionItem::Compare(const NListItem& other) const {
  NString text;
  other.GetId(text);
  return CompareText(text);
}

int32_t NCaptionItem::CompareText(const NString& text) const {
  NString own;
  GetId(own);
  return CompareNoCase(own, text);
}

// -- NFlagItem ------------------------------------------------------------------

NFlagItem::NFlagItem(const NString& text) : Text(text) {}

NFlagItem::~NFlagItem() { Attached.Release(); }

void NFlagItem::SetCheck(int32_t check) {
  NListItem::SetCheck(check);
  Changed = true;
  const bool on = check != 0;
  if (*BoundFlag != on) *BoundFlag = on;
}

NSwitchableCaption NFlagItem::GetCaption() const { return CaptionOf(Text); }

int32_t NFlagItem::Measure(NListBox& list, int32_t width, bool isCurrent) {
  (void)isCurrent;
  return MeasureItemCaption(*this, list, width);
}

void NFlagItem::GetCaption(NCaptionHandle& caption, NListBox& list, uint8_t state) {
  (void)list, (void)state;
  caption = MakeLineCaption(Text);
}

int32_t NFlagItem::Compare(const NListItem& other) const {
  NString text;
  other.GetId(text);
  return CompareText(text);
}

int32_t NFlagItem::CompareText(const NString& text) const { return CompareNoCase(Text, text); }

// -- NTextListItem --------------------------------------------------------------

NTextListItem::NTextListItem(const NString& text) : Text(text) {}

NSwitchableCaption NTextListItem::GetCaption() const { return CaptionOf(Text); }

void NTextListItem::GetCaption(NCaptionHandle& caption, NListBox& list, uint8_t state) {
  (void)list, (void)state;
  caption = MakeLineCaption(Text);
}

// -- NFileEntryItem -------------------------------------------------------------

NFileEntryItem::NFileEntryItem(const NString& name, const NString& display, bool folder)
    : Name(name), Display(display), Folder(folder) {}

NSwitchableCaption NFileEntryItem::GetCaption() const { return CaptionOf(Display); }

int32_t NFileEntryItem::Measure(NListBox& list, int32_t width, bool isCurrent) {
  (void)isCurrent;
  return MeasureItemCaption(*this, list, width);
}

void NFileEntryItem::GetCaption(NCaptionHandle& caption, NListBox& list, uint8_t state) {
  (void)list, (void)state;
  caption = MakeLineCaption(Display);
  if (ExternalIcon)
    caption.Edit().SetBitmap(ExternalIcon);
  else if (Icon.Width > 0 && Icon.Height > 0)
    caption.Edit().SetBitmap(&Icon);
  else if (Folder)
    caption.Edit().SetIcon(kFolderIcon);
}

int32_t NFileEntryItem::CompareText(const NString& text) const {
  return CompareNaturalNoCase(Name, text);
}
