// Repaint requests and the paint pass of a window's control tree.

#include "core/threads/NEntryGuard.h"
#include "gui/controls/NControl.h"
#include "gui/controls/NPaintHelper.h"
#include "windows/NWindowSystem.h"
#include "windows/styles/NStyleBase.h"

namespace {

// Each side by itself: left and top raised, right and bottom lowered.
NRect Intersect(const NRect& a, const NRect& b) {
  // Rectangles that do not meet come out with left past right or top past bottom; callers test the
  // result with IsEmpty.
  return {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
          std::min(a.Bottom, b.Bottom)};
}

NRect Unite(const NRect& a, const NRect& b) {
  return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
          std::max(a.Bottom, b.Bottom)};
}

NRect Moved(const NRect& rect, int32_t dx, int32_t dy) {
  return {rect.Left + dx, rect.Top + dy, rect.Right + dx, rect.Bottom + dy};
}

} // namespace

std::recursive_mutex& NControl::PaintLock() {
  // One lock for all windows. It must be recursive: InvalidateRect holds it while MarkDirty takes
  // it again, and PropagateDirtyRects takes it at every level of the tree.
  static std::recursive_mutex lock;
  return lock;
}

void NControl::Invalidate() {
  InvalidateRect(VisibleRect);
}

void NControl::InvalidateRect(const NRect& rect) {
  std::lock_guard<std::recursive_mutex> hold(PaintLock());
  NControl& window = *Window;
  if (!window.LayoutActive || !window.HasNativeWindow || !IsSeen()) return;
  if (window.RepaintWholeWindow) {
    // In this mode no rectangle is collected; FlushInvalidation takes the whole window instead.
    window.NativeDirty = 1;
    return;
  }
  const NRect clipped = Intersect(rect, VisibleRect);
  if (!MarkDirty(clipped)) return;
  // Window coordinates, right and bottom exclusive.
  const NRect native = {clipped.Left + TotalPos.X, clipped.Top + TotalPos.Y,
                        clipped.Right + TotalPos.X + 1, clipped.Bottom + TotalPos.Y + 1};
  if (!window.NativeDirty) {
    window.NativeDirtyRect = native;
    window.NativeDirty = 1;
  } else if (window.NativeDirtyRect.IsEmpty()) {
    window.NativeDirtyRect = native;
  } else if (!native.IsEmpty()) {
    window.NativeDirtyRect = Unite(window.NativeDirtyRect, native);
  }
}

bool NControl::MarkDirty(const NRect& rect) {
  if (rect.IsEmpty() || Window->RepaintWholeWindow) return false;
  std::lock_guard<std::recursive_mutex> hold(PaintLock());
  return Window->PaintHelper && Window->PaintHelper->MarkDirty(*this, rect);
}

bool NControl::MarkAllDirty() {
  const NSize size = GetEffectiveSize();
  // Inclusive edges, hence the size less one.
  return MarkDirty({0, 0, size.Width - 1, size.Height - 1});
}

void NControl::FlushInvalidation() {
  NControl& window = *Window;
  std::lock_guard<std::recursive_mutex> hold(PaintLock());
  if (!window.NativeDirty) return;
  // Cleared before the system is called, so a request made from within that call counts as a new
  // one.
  window.NativeDirty = 0;
  // The window system takes inclusive rectangles.
  NRect area;
  if (window.RepaintWholeWindow) {
    const NSize size = window.GetEffectiveSize();
    area = {0, 0, size.Width - 1, size.Height - 1};
  } else {
    const NRect& dirty = window.NativeDirtyRect;
    area = {dirty.Left, dirty.Top, dirty.Right - 1, dirty.Bottom - 1};
    window.NativeDirtyRect = NRect{};
  }
  if (NWindowSystem* system = GetWindowSystem()) system->InvalidateRect(&window, &area);
}

void NControl::UpdateNow() {
  NControl& window = *Window;
  if (!window.LayoutActive || !window.HasNativeWindow) return;
  // Sends only what is already marked. RepaintNow marks the control's visible area first.
  window.FlushInvalidation();
  if (NWindowSystem* system = GetWindowSystem()) system->UpdateWindow(&window);
}

void NControl::RepaintNow() {
  NControl& window = *Window;
  if (!window.LayoutActive) return;
  Invalidate();
  if (!window.HasNativeWindow) return;
  window.FlushInvalidation();
  if (NWindowSystem* system = GetWindowSystem()) system->UpdateWindow(&window);
}

void NControl::PerformPaintDispatch() {
  NGuardedCall(
      "NControl::PerformPaintDispatch",
      [&] {
        // Whole window mode needs no dirty areas: PaintTree then paints every seen control in its
        // full visible rectangle.
        if (!IsWholeWindowMode()) PropagateDirtyRects(nullptr);
        PaintTree();
      },
      [](NException&) {});
}

void NControl::PropagateDirtyRects(const NRect* inherited) {
  if (IsWholeWindowMode()) return;
  std::lock_guard<std::recursive_mutex> hold(PaintLock());
  // Moves the pending area over to the one PaintTree reads. Requests that come after this step
  // collect for the next pass.
  PaintDirty = PendingDirty;
  PaintRect = PendingDirtyRect;
  if (inherited) {
    PaintDirty = 1;
    if (PaintRect.IsEmpty())
      PaintRect = *inherited;
    else if (!inherited->IsEmpty())
      PaintRect = Unite(PaintRect, *inherited);
  }
  for (NControl* child : Children) {
    if (!child->IsSeen()) {
      child->PendingDirty = child->PaintDirty = 0;
      child->PendingDirtyRect = NRect{};
      continue;
    }
    const NPoint origin = ChildOrigin(*child);
    const NSize size = child->GetEffectiveSize();
    // A child of 50 by 30 at (10, 20) covers 10 to 59 and 20 to 49. If the parent repaints 0 to 29
    // and 0 to 39, the common part is 10 to 29 and 20 to 39, which the child gets as 0 to 19 both
    // ways.
    const NRect area = {origin.X, origin.Y, origin.X + size.Width - 1, origin.Y + size.Height - 1};
    const NRect common = Intersect(area, PaintRect);
    if (common.IsEmpty()) {
      // The child is visited even when untouched: it may have a pending area of its own, and its
      // paint state from the last pass must be replaced.
      child->PropagateDirtyRects(nullptr);
    } else {
      const NRect moved = Moved(common, -origin.X, -origin.Y);
      child->PropagateDirtyRects(&moved);
    }
  }
  PendingDirty = 0;
  PendingDirtyRect = NRect{};
}

NPoint NControl::ChildOrigin(const NControl& child) const {
  // An overlay ignores both the offset and the parent's client area.
  if (child.overlaycontrol) return child.Pos;
  NPoint origin = child.Pos;
  if (!child.InLayout || !child.ClientKeepsOrigin) {
    origin.X += child.Offset.X;
    origin.Y += child.Offset.Y;
  }
  // Outside a layout the client area counts too: Pos (10, 10), Offset (2, 3) and a client area
  // starting at (4, 20) give (16, 33).
  if (!child.InLayout) {
    origin.X += ClientRect.Left;
    origin.Y += ClientRect.Top;
  }
  return origin;
}

void NControl::PaintTree() {
  // A hidden control takes its whole subtree out of the pass.
  if (!IsSeen()) return;
  if (NPaintHelper* helper = Window->PaintHelper.get()) {
    if (IsWholeWindowMode()) {
      if (!VisibleRect.IsEmpty()) helper->PaintControl(*this, VisibleRect);
    } else if (PaintDirty) {
      const NRect clip = Intersect(VisibleRect, PaintRect);
      if (!clip.IsEmpty()) helper->PaintControl(*this, clip);
    }
  }
  // Children come after their parent, so they are drawn over it. They are visited even if the
  // parent is not dirty, as each has its own flag.
  for (NControl* child : Children) child->PaintTree();
}

bool NControl::PaintStyleElement(NDrawer& drawer) {
  if (NStyleBase* style = GetStyleInstance()) {
    // The element's look decides whether its texts are drawn inverted.
    style->UpdateControlInversion(this);
    style->PaintControl(this, drawer);
  }
  return true;
}

void NControl::UpdateLayoutBorder() {
  EffectiveLayoutBorder = LayoutBorder;
  NStyleBase* style = GetStyleInstance();
  if (!style) return;
  const NSize border = style->GetDefaultLayoutBorder(this);
  // Each axis takes the larger value: an own border of 2 by 6 and a style default of 4 by 4 give 4
  // by 6. Without a style the own border stands.
  EffectiveLayoutBorder.Width = std::max(EffectiveLayoutBorder.Width, border.Width);
  EffectiveLayoutBorder.Height = std::max(EffectiveLayoutBorder.Height, border.Height);
}
