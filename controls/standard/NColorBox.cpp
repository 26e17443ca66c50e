// The colour box's fill and size.

#include "controls/standard/NColorBox.h"

#include "core/threads/NScopedLock.h"
#include "drawer/NDrawer.h"

namespace {

// Whether caption shows anything: an image, markup, a text from a binding
// or a text that is not empty.
bool ShowsSomething(const NCaptionHandle& caption) {
  const NCaption* shown = caption.Get();
  if (!shown) return false;
  // A bound text counts even if it is empty at the moment, because the binding is not evaluated
  // here.
  return (shown->Flags & NCaption::HasImage) != 0 || caption.IsMarkup() ||
         shown->GetTextFrom != nullptr || !shown->Text.IsEmpty();
}

} // namespace

NColorBox::NColorBox(NControl* parent, const NString& name)
    : NStaticText(parent, name, NCaptionHandle(NString(), NCaptionHandle::kCentred)) {
  StyleElement = 1;
  tabstop = false;
  PartOfParent = true;
}

void NColorBox::GetExtraSize(int32_t& x, int32_t& y) {
  // The same test decides in Paint, so the static text's size is asked for exactly when a caption
  // will be drawn.
  if (ShowsSomething(GetDisplayCaption())) {
    NStaticText::GetExtraSize(x, y);
    return;
  }
  x = y = 1;
}

NColor NColorBox::GetFillColor(const NDrawer& drawer) const {
  NColor colour(ExplicitColor);
  if (colour.Alpha == 0) colour = NColor(drawer.GetColor(ColorIndex));
  const int32_t shapeAlpha = NColor(drawer.GetColor(1)).Alpha;
  // Adding 1 before each product makes 255 a neutral factor under the shift: with all three at
  // 255, 256 * 255 >> 8 stays 255 both times. A BoxAlpha of 128 then gives 128, and a colour alpha
  // of 0 stays 0.
  colour.Alpha =
      static_cast<uint8_t>(((((colour.Alpha + 1) * BoxAlpha) >> 8) + 1) * shapeAlpha >> 8);
  return colour;
}

void NColorBox::Paint(NDrawer& drawer) {
  const NRect area = {ClientRect.Left + Inset, ClientRect.Top + Inset, ClientRect.Right - Inset,
                      ClientRect.Bottom - Inset};
  const NColor colour = GetFillColor(drawer);
  if (CornerRadius > 0)
    drawer.FillRoundRectangle(area, CornerRadius, colour, BlendMode::AlphaBlend);
  else
    drawer.FillRectangle(area, colour, BlendMode::AlphaBlend);
  if (ShowsSomething(GetDisplayCaption())) PaintCaption(drawer);
}
