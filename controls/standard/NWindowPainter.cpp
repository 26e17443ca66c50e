// Dirty rectangles, painting and measuring drawers of a window.

#include "controls/standard/NWindowPainter.h"

#include <algorithm>
#include <memory>

#include "gui/controls/NControl.h"
#include "windows/NWindowSystem.h"

namespace {

bool Inside(const NRect& inner, const NRect& outer) {
  return !outer.IsEmpty() && inner.Left >= outer.Left && inner.Top >= outer.Top &&
         inner.Right <= outer.Right && inner.Bottom <= outer.Bottom;
}

// An empty dirty rectangle becomes rect; otherwise a non-empty rect widens it.
void Grow(NRect& dirty, const NRect& rect) {
  if (dirty.IsEmpty()) {
    dirty = rect;
  } else if (!rect.IsEmpty()) {
    dirty = {std::min(dirty.Left, rect.Left), std::min(dirty.Top, rect.Top),
             std::max(dirty.Right, rect.Right), std::max(dirty.Bottom, rect.Bottom)};
  }
}

NRect Intersect(const NRect& a, const NRect& b) {
  return {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
          std::min(a.Bottom, b.Bottom)};
}

NRect Moved(const NRect& rect, NPoint by) {
  return {rect.Left + by.X, rect.Top + by.Y, rect.Right + by.X, rect.Bottom + by.Y};
}

// The drawer with control's painting context over parent (null: measuring).
NControlDrawerOffset MakeControlDrawer(NDrawer* parent, NControl& control) {
  const NSize size = control.GetEffectiveSize();
  return NControlDrawerOffset(parent, control.TotalPos, size.Width, size.Height, &control,
                              control.GetStyle(), control.TextEffect);
}

std::unique_ptr<NPaintHelper> CreateWindowPainter(NControl& window) {
  (void)window;
  return std::make_unique<NWindowPainter>();
}

[[maybe_unused]] const bool kInstalled = (NWindowPainter::Install(), true);

} // namespace

bool NWindowPainter::MarkDirty(NControl& control, const NRect& rect) {
  if (Inside(rect, control.PendingDirtyRect)) return false;
  Grow(control.PendingDirtyRect, rect);
  control.PendingDirty = 1;
  if (!AccumulateWindowDirty) return true;
  NControl& window = *control.Window;
  const NRect shown =
      Intersect(Moved(Intersect(rect, control.VisibleRect), control.TotalPos), window.VisibleRect);
  if (Inside(shown, window.PendingDirtyRect)) return true;
  Grow(window.PendingDirtyRect, shown);
  window.PendingDirty = 1;
  return true;
}

void NWindowPainter::PaintControl(NControl& control, const NRect& clip) {
  if (control.StyleElement == 0) return;
  NWindowSystem* system = control.GetWindowSystem();
  NDrawer* native = system ? system->GetDrawer(control.Window) : nullptr;
  if (!native) return;
  NControlDrawerOffset drawer = MakeControlDrawer(native, control);
  NRect saved;
  native->GetClipRect(saved);
  native->SetClipRect(Moved(clip, control.TotalPos));
  if (control.PaintStyleElement(drawer) && !control.IsCollapsed()) control.Paint(drawer);
  native->SetClipRect(saved);
}

NDrawer* NWindowPainter::CreateDrawer(NControl& control) {
  return new NControlDrawerOffset(MakeControlDrawer(nullptr, control));
}

void NWindowPainter::ReleaseDrawer(NDrawer* drawer) {
  delete drawer;
}

void NWindowPainter::Install() {
  auto& creator = NControl::PaintHelperCreator();
  if (!creator) creator = &CreateWindowPainter;
}

NMeasuringDrawer::NMeasuringDrawer(NControl& control)
    : mPainter(control.Window ? control.Window->PaintHelper.get() : nullptr),
      mOwn(MakeControlDrawer(nullptr, control)) {
  if (mPainter) mMade = mPainter->CreateDrawer(control);
}

NMeasuringDrawer::~NMeasuringDrawer() {
  if (mMade) mPainter->ReleaseDrawer(mMade);
}
