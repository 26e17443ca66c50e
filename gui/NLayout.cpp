/*
 * Supplies the base behaviour of a layout: it enters itself in a control's Layouts, keeps the list
 * of children and sets the link back from child to layout. Placing, measuring and attribute
 * reading have no effect here; Place hands its rectangle on unchanged, so in NControl's arranging
 * pass such a layout takes no space.
 */
#include "gui/NLayout.h"

#include <algorithm>

#include "gui/NControl.h"

NLayout::NLayout(NControl& control) {
  control.Layouts.push_back(this);
}

// RemoveChild erases the front entry, which is what ends the loop, and clears OwnerLayout, so no
// listed child keeps a pointer to the destroyed layout.
NLayout::~NLayout() {
  while (!Controls.empty()) NLayout::RemoveChild(*Controls.front());
}

void NLayout::ReadAttributes(NXmlElement& element) {
  (void)element;
}

void NLayout::ReadChildAttributes(NControl& child, NXmlElement& element) {
  (void)child, (void)element;
}

void NLayout::InsertChild(NControl& child) {
  child.InLayout = true;
  // A negative default keeps the child's own border, while 0 overwrites it.
  if (DefaultBorder.Width >= 0) child.LayoutBorder.Width = DefaultBorder.Width;
  if (DefaultBorder.Height >= 0) child.LayoutBorder.Height = DefaultBorder.Height;
  child.OwnerLayout = this;
  Controls.push_back(&child);
}

void NLayout::RemoveChild(NControl& child) {
  const auto found = std::find(Controls.begin(), Controls.end(), &child);
  if (found != Controls.end()) Controls.erase(found);
  child.InLayout = false;
  child.OwnerLayout = nullptr;
}

void NLayout::AddChild(NControl& child) {
  InsertChild(child);
  child.space = 0;
}

void NLayout::DetachChild(NControl& child) {
  RemoveChild(child);
}

void NLayout::SetChildSpan(NControl& child, int32_t span, bool advance) {
  (void)child, (void)span, (void)advance;
}

NRect NLayout::Place(NControl& control, const NRect& rect) {
  (void)control;
  return rect;
}

void NLayout::Measure(NControl& control, NLayoutTotals& totals, const NLayoutMeasurer& measurer) {
  (void)control, (void)totals, (void)measurer;
}

void NLayout::ComputeMinimalSize(NControl& control, NLayoutTotals& totals) {
  (void)control, (void)totals;
}

void NLayout::ComputeSize(NControl& control, NLayoutTotals& totals) {
  (void)control, (void)totals;
}

void NLayout::GetResizableDirections(int32_t& bits) {
  bits = 0;
}
