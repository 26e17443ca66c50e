/*
 * Builds the scroll bar, reads the row attributes and gives derived lists helpers for events and
 * row painting. The attributes only fill fields, for the derived list to use when it lays out its
 * rows. Painting goes through the style instance, and without one nothing is drawn.
 */
#include "controls/lists/NItemListControl.h"

#include "controls/lists/NListItem.h"
#include "controls/scales/NScrollBar.h"
#include "gui/layouts/NSideLayout.h"
#include "io/xml/NXmlElement.h"
#include "windows/styles/NStyleBase.h"

NItemListControl::NItemListControl(NControl* parent, const NString& name)
    : NControl(parent, name) {
  ScrollBar = new NScrollBar(this, NString("VScrollBar"), 0, 0, 100, 0, 10);
  (new NSideLayout(*this, NSideLayout::Right))->AddChild(*ScrollBar);
}

NItemListControl::~NItemListControl() = default;

void NItemListControl::ReadAttributes(NXmlElement& element) {
  NControl::ReadAttributes(element);
  if (element.HasAttribute("itemchecks")) ItemCheckBoxes = element.GetAttribute().ToBool();
  if (element.HasAttribute("itemheight")) FixedItemHeight = element.GetAttribute().ToInt();
  if (element.HasAttribute("minvisiblerows")) MinVisibleRows = element.GetAttribute().ToInt();
}

bool NItemListControl::PostListEvent(NEvent<NListEventData>& event, NListEventData data) {
  // The record is a by-value copy, so setting control here overrides what the caller put there
  // without touching the caller's own record.
  data.control = this;
  return event.Post(NEventQueue::ProcessQueue(), data);
}

void NItemListControl::PaintRowBackground(NDrawer& drawer, const NRect& rect, uint8_t itemState,
                                          bool highlighted) {
  if (NStyleBase* style = GetStyleInstance())
    style->PaintListItem(this, drawer, rect, itemState, highlighted);
}

void NItemListControl::PaintRowCheckBox(NDrawer& drawer, const NRect& box, uint8_t itemState) {
  // The mask passes on the check state alone, without the enabled and selected bits.
  if (NStyleBase* style = GetStyleInstance())
    style->PaintCheckIcon(drawer, itemState & NListItem::kStateCheckMask, box);
}
