// The text viewer: the scroller around one multi-line static text, and the
// size it chooses from its text.

#include <algorithm>
#include <cmath>

#include "controls/standard/NPanel.h"
#include "controls/scales/NScrollerContainer.h"
#include "controls/standard/NStaticText.h"
#include "controls/standard/NWindowPainter.h"
#include "gui/layouts/NRectLayout.h"
#include "windows/NWindowSystem.h"
#include "windows/styles/NStyleBase.h"

namespace {

// The margin around the text, design pixels.
constexpr int32_t kMargin = 10;
// The text's minimum client width until the viewer sizes itself.
constexpr int32_t kInitialTextWidth = 200;

// The work area of the monitor showing control's window, or of the main
// monitor before it has one; empty without a window system.
NRect WorkAreaOf(NControl& control) {
  NRect area{0, 0, -1, -1};
  NWindowSystem* system = control.GetWindowSystem();
  if (!system) return area;
  if (control.Window && control.Window->HasNativeWindow)
    system->GetWorkArea(area, control.Window);
  else
    system->GetWorkAreaAt(area, nullptr);
  return area;
}

int32_t Half(int64_t length) {
  return static_cast<int32_t>(std::max<int64_t>(length + 1, 0) / 2);
}

} // namespace

NScrollerContainer::NScrollerContainer(NControl* parent, const NString& name,
                                       const NCaptionHandle& caption, bool sizeToText)
    : NScrollerContainer(parent, name, kVerticalAxis, kElementPanel) {
  WheelWithoutModifier = true;
  NCaptionHandle wrapping = caption;
  if (wrapping.Get()) wrapping.Edit().TextFlags &= static_cast<uint8_t>(~NCaption::kSingleLine);
  // Inside the bars, around the content panel.
  new NRectLayout(*this, kMargin, kMargin, kMargin, kMargin);
  Text = new NStaticText(Content, NString("static"), wrapping);
  MakeMultiLineStatic(*Text);
  Text->LayoutRatio = {100, 100};
  Text->MinClientSize.Width = kInitialTextWidth;
  Text->plastic = true;
  Content->SetClientControl(Text);
  if (sizeToText) SizeToText();
}

void NScrollerContainer::SizeToText() {
  if (!Text) return;
  const NCaptionHandle caption = Text->GetDisplayCaption();
  const NCaption* shown = caption.Get();
  if (!shown) return;
  const NRect area = WorkAreaOf(*this);
  const int32_t d = Half(int64_t{area.Right} - area.Left);
  const int32_t e = Half(int64_t{area.Bottom} - area.Top);
  if (d <= 0 || e <= 0) return;

  NMeasuringDrawer measuring(*Text);
  NDrawer& drawer = measuring.Get();
  int32_t w = 0, h = 0;
  shown->GetSize(caption, drawer, w, h);
  bool fitted = false;
  if (w > d) {
    const int32_t height = shown->GetHeightForWidth(caption, drawer, d);
    w = d;
    h = std::min(height, e);
    fitted = height > e;
  }
  if (!fitted && w > 0 && h > 0) {
    const double side = std::sqrt(static_cast<double>(d) * (static_cast<double>(h) * w) / e);
    w = std::min(d, static_cast<int32_t>(side));
    h = shown->GetHeightForWidth(caption, drawer, w);
  }
  NStyleBase* style = GetStyleInstance();
  const double scale = style && style->GetScale() > 0 ? style->GetScale() : 1.0;
  const NSize size{static_cast<int32_t>(std::lround(w / scale)),
                   static_cast<int32_t>(std::lround(h / scale))};
  Text->MinClientSize = size;
  MinClientSize = size;
}
