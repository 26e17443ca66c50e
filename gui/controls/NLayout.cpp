/*
 * Keeps the list of children a layout arranges and gives the neutral behaviour that concrete
 * layouts override: the base takes no space, measures nothing and places nothing. Inserting and
 * removing a child keep the list and the child's link back to its layout in step. Both sizing
 * passes go through the same Measure, which receives a pair of functions telling whether children
 * count with their minimal or their current extents. Showing a single child and working out the
 * gap between children are shared by the derived layouts.
 */
#include "gui/controls/NLayout.h"

#include <algorithm>

#include "core/containers/NVariant.h"
#include "gui/controls/NControl.h"
#include "gui/layouts/NLayoutMetrics.h"
#include "io/xml/NXmlElement.h"

namespace {

int32_t Border(int32_t border) {
  return 2 * border;
}

int32_t MinimalWidth(const NControl& child) {
  const int32_t b = Border(child.EffectiveLayoutBorder.Width);
  if (child.IsCollapsed()) return child.CollapsedSize.Width + b;
  int32_t width = child.MinSize.Width;
  // A child with no ratio that is not plastic cannot be squeezed below its present size: minimum
  // 50, size 120 and border 4 give 120 + 8 = 128. With a ratio it would be 58.
  if (child.LayoutRatio.Width == 0 && !child.plastic) width = std::max(width, child.Size.Width);
  return width + b;
}

int32_t MinimalHeight(const NControl& child) {
  const int32_t b = Border(child.EffectiveLayoutBorder.Height);
  if (child.IsCollapsed()) return child.CollapsedSize.Height + b;
  int32_t height = child.MinSize.Height;
  if (child.LayoutRatio.Height == 0 && !child.plastic) height = std::max(height, child.Size.Height);
  return height + b;
}

int32_t CurrentWidth(const NControl& child) {
  int32_t width = child.MinSize.Width;
  if (!child.plastic)
    width =
        std::max(width, child.IsCollapsed() ? std::max(child.Size.Width, child.CollapsedSize.Width)
                                            : child.Size.Width);
  return width + Border(child.EffectiveLayoutBorder.Width);
}

int32_t CurrentHeight(const NControl& child) {
  int32_t height;
  // Unlike the width, a collapsed child's height ignores MinSize and Size: it counts with its
  // collapsed height alone, or with 0 when plastic, plus the border.
  if (child.IsCollapsed())
    height = child.plastic ? 0 : std::max(0, child.CollapsedSize.Height);
  else
    height =
        child.plastic ? child.MinSize.Height : std::max(child.MinSize.Height, child.Size.Height);
  return height + Border(child.EffectiveLayoutBorder.Height);
}

// Reads an integer key into value; an absent key leaves it alone.
void ReadInt(NXmlElement& element, const NXmlKey& key, int32_t& value) {
  // GetAttribute takes no key and reads the attribute HasAttribute has just found, so the two
  // calls must stay together.
  if (element.HasAttribute(key)) value = element.GetAttribute().ToInt();
}

} // namespace

const NLayoutMeasurer NLayout::MinimalMeasurer = {MinimalWidth, MinimalHeight};
const NLayoutMeasurer NLayout::CurrentMeasurer = {CurrentWidth, CurrentHeight};

NLayout::NLayout(NControl& control) {
  control.Layouts.push_back(this);
}

NLayout::~NLayout() {
  // RemoveChild writes to the child, so children still listed here must be alive. Each round
  // erases the front entry, which ends the loop.
  while (!Controls.empty())
    NLayout::RemoveChild(*Controls.front());
}

void NLayout::ReadAttributes(NXmlElement& element) {
  ReadInt(element, "layoutspace", LayoutSpace);
  ReadInt(element, "deflayoutborderx", DefaultBorder.Width);
  ReadInt(element, "deflayoutbordery", DefaultBorder.Height);
}

void NLayout::ReadChildAttributes(NControl& child, NXmlElement& element) {
  (void)child, (void)element;
}

void NLayout::InsertChild(NControl& child) {
  child.InLayout = true;
  // A negative default, the initial -1, means none was set and leaves the child's own border; 0 is
  // a real value and removes it. Each axis is decided alone.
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
  // Goes through the virtual InsertChild, so a derived layout's own insertion also runs, and the
  // space is reset after it.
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
  Measure(control, totals, MinimalMeasurer);
}

void NLayout::ComputeSize(NControl& control, NLayoutTotals& totals) {
  Measure(control, totals, CurrentMeasurer);
}

void NLayout::GetResizableDirections(int32_t& bits) {
  bits = 0;
}

void NLayout::ShowOnly(NControl* child, bool update) {
  if (Controls.empty()) return;
  NControl* parent = (child ? child : Controls.front())->Parent;
  NControl* window = parent ? parent->Window : Controls.front()->Window;
  const bool active = window->LayoutActive;
  // Held off so that the SetVisible calls do not each update a half-switched window. The earlier
  // value is put back, and if it was already false no update follows, even when asked for.
  window->LayoutActive = false;
  for (NControl* each : Controls)
    each->SetVisible(each == child);
  window->LayoutActive = active;
  if (!update || !window->LayoutActive || !parent) return;
  if (parent->IsWindow()) {
    parent->RelayoutWindow();
  } else if (parent->visible) {
    parent->Invalidate();
    parent->RealignTree();
  }
}

int32_t NLayout::SpacingOf(int32_t metric) const {
  if (Controls.empty()) return 0;
  // A negative LayoutSpace narrows the gap but cannot make children overlap: a metric of 6 with
  // -10 gives 0.
  return std::max(
      0, NLayoutMetrics::Sum(NLayoutMetrics::Metric(*Controls.front(), metric), LayoutSpace));
}
