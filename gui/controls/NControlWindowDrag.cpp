// Moving windows by their body or caption and resizing them by their
// borders with the mouse, and the caption's maximize, restore and minimize.
// The window system sizes windows live, so no sizing frame is drawn. GUI
// thread.

#include <algorithm>

#include "gui/controls/NControl.h"
#include "windows/NWindowSystem.h"
#include "windows/styles/NStyleBase.h"

namespace {

// max(minimal, min(upper, length)), the upper limit the minimum itself when
// the axis may not be resized.
int32_t LimitLength(int64_t length, int32_t minimal, int32_t maximal, bool resizable) {
  // With limits 200 and 600 a length of 700 comes out as 600, and as 200 when resizable is false.
  // The minimum is applied last, so it also wins over a smaller maximum.
  const int64_t upper = resizable ? maximal : minimal;
  return static_cast<int32_t>(std::max<int64_t>(minimal, std::min(upper, length)));
}

// One axis of ComputeSizingRect: the new start and length for the pointer at
// p, the low edge dragged with low, the high edge with high.
void SizeAxis(int32_t& start, int32_t& length, int32_t origin, int32_t size, int32_t minimal,
              int32_t maximal, bool resizable, bool low, bool high, int32_t grab, int32_t p) {
  int64_t newStart = origin, newLength = size;
  if (low) {
    newStart = int64_t{origin} + p;
    newLength = int64_t{size} - p;
    // With origin 100, size 400 and p 30 the low edge moves to 130 and 370 remain. If the minimum
    // is 380, the start is worked back from the high edge, 100 + 400 - 380 = 120, so the window
    // stops shrinking instead of being pushed along.
    if (newLength < minimal) {
      newStart = int64_t{origin} + size - minimal;
      newLength = minimal;
    }
  } else if (high) {
    // grab is the distance from the pointer to the high edge at the press. Caught at 396 of 400 it
    // is 4, so p 450 gives a length of 454 and the edge does not jump to the pointer.
    newLength = int64_t{grab} + p;
  }
  start = static_cast<int32_t>(std::clamp<int64_t>(newStart, INT32_MIN, INT32_MAX));
  length = LimitLength(newLength, minimal, maximal, resizable);
}

// Whether control or a window of its modal-owner chain lives in a host.
bool ModalChainHasHostParent(const NControl& control) {
  // An owner is reached only from a modal window. The first window that is not modal is still
  // tested, then the walk ends.
  for (const NControl* window = &control; window;
       window = window->Modal ? window->OwnerWindow : nullptr)
    if (window->HasHostParent) return true;
  return false;
}

} // namespace

// One offset serves all controls: BeginWindowSizing writes it and ComputeSizingRect reads it, so
// only one window can be sized at a time.
NSize& NControl::SizingGrabOffset() {
  static NSize offset;
  return offset;
}

int32_t NControl::OnWindowMouseDown(NInputEvent& event) {
  if (!IsWindow() || event.type != NInputEvent::kLeftDown) return 0;
  const NPoint point{event.x, event.y};
  // The border is tried before the drag, so a press on it resizes even where the whole body moves
  // the window. Sizing is also open to a window in a host, while dragging is not.
  if (!IsCollapsed() && (ResizableX || ResizableY)) {
    if (const uint8_t edges = HitTestBorder(point)) {
      BeginWindowSizing(point, edges, 0);
      return 1;
    }
  }
  if (!DragMovesWindow || HasHostParent) return 0;
  if (StyleDragArea) {
    NStyleBase* style = GetStyleInstance();
    // The style expects the point relative to this control, hence TotalPos is taken off. Without a
    // style no caption can be hit and the press is left unhandled.
    if (!style || !style->IsInCaption(this, {point.X - TotalPos.X, point.Y - TotalPos.Y})) return 0;
  }
  ClearCaptureChain();
  BeginWindowDrag(point);
  return 1;
}

void NControl::BeginWindowSizing(NPoint grabPoint, int32_t edges, int32_t extra) {
  (void)extra;
  ClearCaptureChain();
  if (HoverChild) HoverChild->MouseLeave();
  HoverChild = nullptr;
  SizingGrabOffset() = {edges & (kEdgeLeft | kEdgeRight) ? Size.Width - grabPoint.X : 0,
                        edges & (kEdgeTop | kEdgeBottom) ? Size.Height - grabPoint.Y : 0};
  NWindowSystem* system = GetWindowSystem();
  if (HasNativeWindow && system) {
    if (system->IsMaximized(this)) return;
    const NRect rect = system->GetRect(this);
    if (!rect.IsEmpty()) Pos = {rect.Left, rect.Top};
  }
  // A mode other than 0 is what marks a running sizing for TrackWindowDrag and EndWindowDrag. It
  // is set after the maximized check, so a maximized window starts none.
  WindowSizing.mode = static_cast<uint8_t>(edges);
  // The limits the window system holds a native resize to: extents minus one.
  MinimalSize = {std::max(MinSize.Width, 1) - 1, std::max(MinSize.Height, 1) - 1};
  MaximalSize = {std::max(MaxSize.Width, 1) - 1, std::max(MaxSize.Height, 1) - 1};
  HorizontallySizable = ResizableX;
  VerticallySizable = ResizableY;
  CaptureStarted = true;
  CaptureMouse();
}

void NControl::BeginWindowDrag(NPoint point) {
  NWindowSystem* system = GetWindowSystem();
  if (HasNativeWindow && system) {
    if (system->IsMaximized(this)) return;
    // A window manager moves the window itself: the place comes back as
    // the window's move.
    if (system->BeginNativeMove(this)) return;
    const NRect rect = system->GetRect(this);
    if (!rect.IsEmpty()) Pos = {rect.Left, rect.Top};
  }
  // A move keeps the grab point in the first two values, while a sizing keeps the new start there.
  // The two therefore cannot run together on one window.
  WindowSizing.values[0] = point.X;
  WindowSizing.values[1] = point.Y;
  WindowDragging = CaptureStarted = true;
  CaptureMouse();
}

void NControl::ComputeSizingRect(NPoint p) {
  const uint8_t edges = WindowSizing.mode;
  const NSize grab = SizingGrabOffset();
  int32_t* values = WindowSizing.values;
  // Pos and Size are the current ones, already changed by the previous ApplySizingRect, so p
  // counts from the window's present corner and not from the corner at the press.
  SizeAxis(values[0], values[2], Pos.X, Size.Width, MinSize.Width, MaxSize.Width, ResizableX,
           edges & kEdgeLeft, edges & kEdgeRight, grab.Width, p.X);
  SizeAxis(values[1], values[3], Pos.Y, Size.Height, MinSize.Height, MaxSize.Height, ResizableY,
           edges & kEdgeTop, edges & kEdgeBottom, grab.Height, p.Y);
}

void NControl::ApplySizingRect() {
  const NSize size = ConstrainSizingSize(GetSizingSize());
  if (HasHostParent) {
    SetSize(size);
    return;
  }
  Pos = GetSizingPos();
  ApplySize(size);
  FitNativeWindow();
}

bool NControl::TrackWindowDrag(NPoint p, NInputEvent& event) {
  (void)event;
  if (WindowDragging) {
    NWindowSystem* system = HasNativeWindow ? GetWindowSystem() : nullptr;
    const NPoint cursor = system ? system->GetCursorPos() : NPoint{};
    // The grab point lies in the window and the cursor on the screen: grabbed at 30 with the
    // cursor now at 530, the left edge goes to 500.
    const NPoint moved{cursor.X - WindowSizing.values[0], cursor.Y - WindowSizing.values[1]};
    if (system) system->SetPosition(this, moved);
    Pos = moved;
    return true;
  }
  if (WindowSizing.mode == 0) return false;
  ComputeSizingRect(p);
  ApplySizingRect();
  return true;
}

bool NControl::EndWindowDrag(NPoint p, NInputEvent& event) {
  (void)event;
  bool ended = false;
  // A move needs no last step, since TrackWindowDrag has already set the position. A sizing is
  // computed once more below, from the point of release.
  if (WindowDragging) {
    WindowDragging = CaptureStarted = false;
    ClearCaptureChain();
    ended = true;
  }
  if (WindowSizing.mode == 0) return ended;
  ComputeSizingRect(p);
  ApplySizingRect();
  Invalidate();
  NWindowSystem* system = GetWindowSystem();
  if (Window->LayoutActive && Window->HasNativeWindow && system) {
    Window->FlushInvalidation();
    system->UpdateWindow(Window);
  }
  // The mode may be cleared only after ComputeSizingRect, which reads the dragged edges from it.
  WindowSizing.mode = 0;
  CaptureStarted = false;
  ClearCaptureChain();
  return true;
}

bool NControl::IsResizable(bool both) const {
  if (IsCollapsed()) return false;
  return both ? ResizableX && ResizableY : ResizableX || ResizableY;
}

bool NControl::IsMaximized() {
  NWindowSystem* system = GetWindowSystem();
  return HasNativeWindow && system && system->IsMaximized(this);
}

bool NControl::CanMinimize() const {
  return !ModalChainHasHostParent(*this);
}

// -- Caption actions -----------------------------------------------------------

void NControl::ToggleMaximize(NControlEventData& data) {
  NWindowSystem* system = GetWindowSystem();
  if (!HasNativeWindow || !system || !(ResizableX || ResizableY)) return;
  if (system->IsMaximized(this))
    Restore(data);
  else
    Maximize(data);
}

void NControl::Maximize(NControlEventData& data) {
  (void)data;
  NWindowSystem* system = GetWindowSystem();
  if (!HasNativeWindow || !system || !(ResizableX || ResizableY)) return;
  system->SetCapture(this, false);
  system->Maximize(this);
  // The press that led here may have begun a drag. Left set, its state would make the next
  // TrackWindowDrag move or size the window again.
  WindowSizing.mode = 0;
  WindowDragging = false;
}

void NControl::Restore(NControlEventData& data) {
  (void)data;
  NWindowSystem* system = GetWindowSystem();
  if (!HasNativeWindow || !system || !(ResizableX || ResizableY)) return;
  system->SetCapture(this, false);
  system->Restore(this);
  WindowSizing.mode = 0;
  WindowDragging = false;
}

void NControl::Minimize(NControlEventData& data) {
  (void)data;
  NWindowSystem* system = GetWindowSystem();
  // One hosted window in the chain refuses the whole action, because the loop below would reach it
  // too. For a modal dialog over a modal dialog over a plain window, the loop minimizes all three
  // and ends at the plain one.
  if (!HasNativeWindow || !system || ModalChainHasHostParent(*this)) return;
  // A modal dialog takes the windows it blocks down with it.
  for (NControl* window = this; window; window = window->Modal ? window->OwnerWindow : nullptr) {
    system->SetCapture(window, false);
    system->Minimize(window);
  }
  WindowSizing.mode = 0;
  WindowDragging = false;
}
