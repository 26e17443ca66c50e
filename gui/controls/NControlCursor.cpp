// The mouse cursor: the shape the control under the pointer asks for, the
// resize shapes on a window's borders, the drag-and-drop and wait
// overrides; and the pointer position services. GUI thread.

#include <algorithm>

#include "gui/controls/NControl.h"
#include "windows/NCursor.h"
#include "windows/NGpuSettings.h"
#include "windows/NWindowSystem.h"
#include "windows/NWindows.h"
#include "windows/NWindowsModule.h"
#include "windows/styles/NStyleBase.h"

namespace {

// Shapes of the cursor table.
constexpr int32_t kArrow = 0;
constexpr int32_t kHand = 4;
constexpr int32_t kSizeDiagonal = 10;
constexpr int32_t kSizeVertical = 11;
constexpr int32_t kSizeHorizontal = 12;
constexpr int32_t kDropAllowed = 14;
constexpr int32_t kDropRefused = 15;
constexpr int32_t kNoOpinion = -1;

bool Holds(const NRect& rect, NPoint point) {
  return point.X >= rect.Left && point.X <= rect.Right && point.Y >= rect.Top &&
         point.Y <= rect.Bottom;
}

// Whether child takes the mouse at point (its parent's window coordinates).
bool TakesMouseAt(const NControl& child, NPoint point) {
  return child.visible && !child.MouseTransparent && child.AcceptsInput &&
         child.IsEnabledInTree() &&
         Holds(child.VisibleRect, {point.X - child.TotalPos.X, point.Y - child.TotalPos.Y});
}

NControl* ChildTakingMouseAt(const NControl& control, NPoint point) {
  for (NControl* child : control.Children)
    if (TakesMouseAt(*child, point)) return child;
  return nullptr;
}

// The sibling after control that takes the mouse at point; null when none.
NControl* NextSiblingTakingMouseAt(const NControl& control, NPoint point) {
  if (!control.Parent) return nullptr;
  const std::vector<NControl*>& siblings = control.Parent->Children;
  auto after = std::find(siblings.begin(), siblings.end(), &control);
  if (after == siblings.end()) return nullptr;
  for (++after; after != siblings.end(); ++after)
    if (TakesMouseAt(**after, point)) return *after;
  return nullptr;
}

int32_t ShapeOfEdges(uint8_t edges) {
  const bool horizontal = edges & (NControl::kEdgeLeft | NControl::kEdgeRight);
  const bool vertical = edges & (NControl::kEdgeTop | NControl::kEdgeBottom);
  if (horizontal && vertical) return kSizeDiagonal;
  if (vertical) return kSizeVertical;
  if (horizontal) return kSizeHorizontal;
  return kArrow;
}

NWindows* WindowsOf(const NControl& control) {
  return control.GuiModule ? &control.GuiModule->GetWindows() : NWindows::GetManager();
}

} // namespace

void NControl::UpdateCursorAt(NPoint point) {
  NControl& window = *Window;
  NWindowSystem* system = GetWindowSystem();
  if (!window.HasNativeWindow || !system) return;
  NStyleBase* style = GetStyleInstance();
  const auto show = [&](int32_t shape, NCursor* image) {
    if (!image && style && shape >= 0) image = &style->GetCursor(shape);
    system->SetCursor(&window, image, shape);
  };
  NWindows* windows = WindowsOf(*this);
  if (windows && windows->DragSource) {
    NControl* source = dynamic_cast<NControl*>(windows->DragSource);
    const NString text = windows->DragText;
    show(DragOver(source, text, point) ? kDropAllowed : kDropRefused, nullptr);
    return;
  }
  if (windows && windows->GetCursorMode() != -1) {
    show(windows->GetCursorMode(), nullptr);
    return;
  }
  const bool keyboardOff = !GpuSettings().EnablePluginKeyboardInput.load(std::memory_order_relaxed);
  if (!window.Active && !(keyboardOff && window.Embedded)) {
    show(kArrow, nullptr);
    return;
  }
  const NPoint inWindow{point.X + TotalPos.X, point.Y + TotalPos.Y};
  NCursor* custom = nullptr;
  int32_t shape = kNoOpinion;
  for (NControl* control = this; control;) {
    shape = control->GetCursorShape(
        {inWindow.X - control->TotalPos.X, inWindow.Y - control->TotalPos.Y}, custom);
    if (shape != kNoOpinion || custom) break;
    control = NextSiblingTakingMouseAt(*control, inWindow);
  }
  if (shape == kNoOpinion) shape = kArrow;
  show(shape, custom);
}

void NControl::UpdateCursor() {
  const NPoint point = GetCursorPosInWindow();
  if (Holds(VisibleRect, {point.X - TotalPos.X, point.Y - TotalPos.Y})) {
    NControl* control = this;
    while (NControl* child = ChildTakingMouseAt(*control, point))
      control = child;
    control->UpdateCursorAt({point.X - control->TotalPos.X, point.Y - control->TotalPos.Y});
    return;
  }
  NWindowSystem* system = GetWindowSystem();
  if (!Window->HasNativeWindow || !system) return;
  if (WindowSizing.mode != 0) {
    const int32_t shape = ShapeOfEdges(WindowSizing.mode);
    NStyleBase* style = GetStyleInstance();
    system->SetCursor(Window, style ? &style->GetCursor(shape) : nullptr, shape);
  }
  // Otherwise the window system keeps the cursor it has.
}

int32_t NControl::GetCursorShape(NPoint point, NCursor*& custom) {
  if (IsWindow()) return ShapeOfEdges(HitTestBorder(point));
  if (Clickable) return kHand;
  if (PartOfParent && Parent) {
    const NPoint moved{point.X + TotalPos.X - Parent->TotalPos.X,
                       point.Y + TotalPos.Y - Parent->TotalPos.Y};
    return Parent->GetCursorShape(moved, custom);
  }
  return kArrow;
}

uint8_t NControl::HitTestBorder(NPoint point) {
  if (IsCollapsed() || !(ResizableX || ResizableY)) return 0;
  NWindowSystem* system = GetWindowSystem();
  if (HasNativeWindow && system && system->IsMaximized(this)) return 0;
  const int32_t w = Size.Width, h = Size.Height, x = point.X, y = point.Y;
  NStyleBase* style = GetStyleInstance();
  int32_t f = style ? style->ScaleX(GetResizeBorderSize()) : GetResizeBorderSize();
  // The full width holds only in the corner squares, a quarter elsewhere.
  if (f < std::min(x, w - x) || f < std::min(y, h - y)) f /= 4;
  uint8_t edges = 0;
  if (ResizableX) {
    if (x > w - f)
      edges |= kEdgeRight;
    else if (!HasHostParent && x < f)
      edges |= kEdgeLeft;
  }
  if (ResizableY) {
    if (y > h - f)
      edges |= kEdgeBottom;
    else if (!HasHostParent && y < f)
      edges |= kEdgeTop;
  }
  // Borders exist only where no child takes the mouse.
  if (edges && ChildTakingMouseAt(*this, point)) return 0;
  return edges;
}

NPoint NControl::GetCursorPosInWindow() {
  NWindowSystem* system = GetWindowSystem();
  if (!Window->HasNativeWindow || !system) return {};
  return system->GetCursorPosInWindow(Window);
}

NPoint NControl::GetCursorPos() {
  if (!Window->HasNativeWindow) return {};
  const NPoint point = GetCursorPosInWindow();
  return {point.X - TotalPos.X, point.Y - TotalPos.Y};
}

NPoint NControl::SetCursorPos(NPoint point, NPoint fallback, bool keepPointer) {
  if (keepPointer || GpuSettings().TabletMode.load(std::memory_order_relaxed)) return fallback;
  NWindowSystem* system = GetWindowSystem();
  if (!Window->HasNativeWindow || !system) return fallback;
  const NPoint target{point.X + TotalPos.X, point.Y + TotalPos.Y};
  return system->SetCursorPos(Window, target) ? point : fallback;
}
