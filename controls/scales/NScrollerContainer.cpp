// The scroller's bars, layout and wheel. The text viewer's constructor and
// sizing are in NTextViewer.cpp.

#include "controls/scales/NScrollerContainer.h"

#include "controls/standard/NPanel.h"
#include "controls/scales/NScrollBar.h"
#include "core/threads/NEntryGuard.h"
#include "core/containers/NVariant.h"
#include "gui/layouts/NCornerLayout.h"
#include "io/xml/NXmlElement.h"
#include "windows/NInputEvent.h"
#include "windows/styles/NStyleBase.h"

namespace {

// The bars' first range: 0 .. 100, at 0, a page of 10.
constexpr int32_t kBarMaximum = 100;
constexpr int32_t kBarPage = 10;
// The style metric of the gap between the content and the bars.
constexpr int32_t kBarSpacingMetric = 6;
// Holding one of the three is enough for HandleInput to take the wheel.
constexpr uint8_t kKeyModifiers = kModifierControl | kModifierAlt | kModifierShift;

// Holds a window's updates until the scope ends, also when an exception
// passes.
class HeldUpdates {
public:
  // Remembers the flag's earlier value instead of assuming it was true, so a hold inside another
  // one does not switch updates on too early.
  explicit HeldUpdates(NControl& window) : mWindow(window), mWasActive(window.LayoutActive) {
    window.LayoutActive = false;
  }
  ~HeldUpdates() { mWindow.LayoutActive = mWasActive; }
  HeldUpdates(const HeldUpdates&) = delete;
  HeldUpdates& operator=(const HeldUpdates&) = delete;

private:
  NControl& mWindow;
  bool mWasActive;
};

// Rectangles include their last pixel, so 0 .. 99 is 100 wide and Right one below Left is 0. The
// 64-bit difference avoids overflow before the cast.
int32_t Width(const NRect& rect) {
  return static_cast<int32_t>(int64_t{rect.Right} - rect.Left + 1);
}

int32_t Height(const NRect& rect) {
  return static_cast<int32_t>(int64_t{rect.Bottom} - rect.Top + 1);
}

} // namespace

NScrollerContainer::NScrollerContainer(NControl* parent, const NString& name, uint8_t scrollAxes,
                                       int32_t controlType)
    : NControl(parent, name), ScrollAxes(scrollAxes) {
  tabstop = false;
  StyleElement = static_cast<uint8_t>(controlType);
  // The panel moves inside the container: its size is no part of the
  // container's own.
  SizeFromChildren = false;
  HorizontalBar = new NScrollBar(this, NString("hscrollbar"), NScrollBar::kHorizontal, 0,
                                 kBarMaximum, 0, kBarPage);
  VerticalBar = new NScrollBar(this, NString("vscrollbar"), 0, 0, kBarMaximum, 0, kBarPage);
  HorizontalBar->OnChange.Connect(*this, &NScrollerContainer::OnScrollBarChange);
  VerticalBar->OnChange.Connect(*this, &NScrollerContainer::OnScrollBarChange);
  auto* corners = new NCornerLayout(*this);
  corners->BottomEdge.InsertChild(*HorizontalBar);
  corners->RightEdge.InsertChild(*VerticalBar);
  HorizontalBar->space = VerticalBar->space = 0;
  // Without a style the layout keeps its own spacing.
  if (NStyleBase* style = GetStyleInstance()) corners->LayoutSpace = style->GetMetric(kBarSpacingMetric);
  Content = new NPanel(this, NString("ScrollerContainer"), false);
}

// Serves both bars and needs no data from the event, because PlaceAlong reads each bar's Position
// when the container is realigned.
void NScrollerContainer::OnScrollBarChange(NControlEventData&) {
  Update();
  Invalidate();
  RepaintNow();
}

void NScrollerContainer::ReadAttributes(NXmlElement& element) {
  NControl::ReadAttributes(element);
  const struct {
    NXmlKey name;
    Axis axis;
  } switches[] = {{"hscrollbar", kHorizontalAxis}, {"vscrollbar", kVerticalAxis}};
  for (const auto& entry : switches) {
    // An absent attribute leaves the axis as the constructor set it. With both axes on (3), a
    // false "vscrollbar" gives 3 & ~2 = 1.
    if (!element.HasAttribute(entry.name)) continue;
    if (element.GetAttribute().ToBool())
      ScrollAxes |= entry.axis;
    else
      ScrollAxes &= static_cast<uint8_t>(~entry.axis);
  }
}

// A scrolled axis demands no room, since the panel may exceed the container there; along the other
// axis nothing could bring a hidden part into view.
void NScrollerContainer::GetExtraSize(int32_t& x, int32_t& y) {
  x = Scrolls(kHorizontalAxis) ? 0 : Content->MinSize.Width;
  y = Scrolls(kVerticalAxis) ? 0 : Content->MinSize.Height;
}

void NScrollerContainer::ComputeContentLayout() {
  HeldUpdates hold(*Window);
  Content->ComputeLayout();
}

// The order matters: PlaceAlong looks at the bars' visibility, the panel's minimal size must be
// current before it is compared, and ClientRect is read only after the base has realigned.
void NScrollerContainer::Realign() {
  HorizontalBar->visible = Scrolls(kHorizontalAxis);
  VerticalBar->visible = Scrolls(kVerticalAxis);
  ComputeContentLayout();
  NControl::Realign();
  NPoint offset;
  const NSize size{PlaceAlong(*HorizontalBar, Width(ClientRect), Content->MinSize.Width, offset.X),
                   PlaceAlong(*VerticalBar, Height(ClientRect), Content->MinSize.Height, offset.Y)};
  Content->Pos = {};
  Content->Offset = offset;
  Content->SetSize(size);
}

int32_t NScrollerContainer::PlaceAlong(NScrollBar& bar, int32_t room, int32_t minimal,
                                       int32_t& offset) {
  offset = 0;
  // Without a bar the panel gets exactly the room there is, even when that is below its minimal
  // size.
  if (!bar.visible) return room;
  if (room < minimal) {
    // Must not notify: SetRange would fire OnChange even without a change, and OnScrollBarChange
    // would start another update from within this layout.
    bar.SetRange(0, minimal, bar.Position, room, false);
    // Read after SetRange, which may have moved the position. With minimal 500 and position 100,
    // room growing from 200 to 450 clamps the position to 51 and the panel shifts by -51.
    offset = -bar.Position;
    return minimal;
  }
  // The panel fits, so the position returns to 0 and the offset with it.
  bar.Reset(false);
  offset = -bar.Position;
  return room;
}

void NScrollerContainer::InvalidateAll() {
  ComputeContentLayout();
  Update();
}

int32_t NScrollerContainer::OnMouse(NInputEvent& event) {
  return NGuardedCall(
      "NScrollerContainer::OnMouse", [&] { return HandleInput(event); },
      [](NException&) { return 1; }, 1);
}

int32_t NScrollerContainer::HandleInput(NInputEvent& event) {
  const bool wheel = event.type == NInputEvent::kWheel &&
                     (WheelWithoutModifier || (event.modifiers & kKeyModifiers) != 0);
  if (!wheel) return NControl::OnMouse(event);
  // The vertical bar comes first and answers 1 to every wheel event, so the horizontal bar gets
  // the wheel only when the vertical axis does not scroll.
  if (Scrolls(kVerticalAxis) && VerticalBar->OnMouse(event)) return 1;
  if (Scrolls(kHorizontalAxis) && HorizontalBar->OnMouse(event)) return 1;
  return 0;
}
