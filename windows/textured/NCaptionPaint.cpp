// The caption text over the caption panel's text area, and the inversion a
// style image gives the control it is chosen for.

#include "windows/textured/NCaptionPaint.h"

#include <algorithm>

#include "core/threads/NEntryGuard.h"
#include "drawer/NDrawer.h"
#include "gui/captions/NCaptionSource.h"
#include "gui/controls/NControl.h"
#include "windows/textured/NCaptionPanel.h"
#include "windows/textured/NTexturedStyle.h"

namespace {

constexpr int32_t kMetricAutoColorInvertLimit = 27;
constexpr int32_t kMetricAutoColorInvertPhysical = 28;
// One line, vertically centred, from the area's left edge.
constexpr uint8_t kCaptionTextFlags = 24;

// What painting a caption changes for its duration and puts back, also
// when an exception leaves: the drawer's clip, the control's hover flag and
// its font index.
class CaptionPaintScope {
public:
  // Only records the present values. The clip is put back only if NarrowClip ran; the font and
  // hover flag are restored each time.
  CaptionPaintScope(NDrawer& drawer, NControl& control) : mDrawer(drawer), mControl(control) {
    mDrawer.GetClipRect(mClip);
    mHovered = control.Hovered;
    mFont = control.Font;
  }
  ~CaptionPaintScope() {
    mControl.Font = mFont;
    mControl.Hovered = mHovered;
    if (mClipSet) mDrawer.SetClipRect(mClip);
  }
  CaptionPaintScope(const CaptionPaintScope&) = delete;
  CaptionPaintScope& operator=(const CaptionPaintScope&) = delete;

  const NRect& Clip() const { return mClip; }
  void NarrowClip(const NRect& rect) {
    mDrawer.SetClipRect(rect);
    mClipSet = true;
  }

private:
  NDrawer& mDrawer;
  NControl& mControl;
  NRect mClip;
  bool mHovered = false;
  int32_t mFont = 0;
  bool mClipSet = false;
};

// Edges are inclusive. Rectangles that don't meet give crossed edges, such as Left 60 and Right 50
// for 10..50 against 60..90, which the caller tests for with IsEmpty.
NRect Intersected(const NRect& a, const NRect& b) {
  return {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
          std::min(a.Bottom, b.Bottom)};
}

// The text area in control coordinates, lowered by the caption's text offset.
NRect TextAreaRect(NControl& control, const NCaptionPanel& panel, const NStyleCaption& caption) {
  const NControl& area = *panel.TextArea;
  const NPoint panelOrigin = control.ChildOrigin(panel);
  const NPoint areaOrigin = panel.ChildOrigin(area);
  // Adds two steps, text area to panel and panel to control. The far edges are inclusive: left 10
  // and width 100 give right 109.
  const int32_t left = panelOrigin.X + areaOrigin.X;
  const int32_t top = panelOrigin.Y + areaOrigin.Y + caption.CaptionTextOffset;
  return {left, top, left + area.Size.Width - 1, top + area.Size.Height - 1};
}

// White, or black over an inverted control, with captiontextcolorbw; else
// the control's text colour.
uint32_t CaptionTextColour(NTexturedStyle& style, NControl& control, const NStyleCaption& caption,
                           uint8_t flags) {
  if (caption.CaptionTextColorBW)
    return style.IsInverted(&control, flags) ? 0xFF000000u : 0xFFFFFFFFu;
  return control.GetStyleColor(NStyle::kText);
}

void PaintCaptionText(NTexturedStyle& style, NControl& control, NDrawer& drawer,
                      NStyleCaption& caption, CaptionPaintScope& scope,
                      const NCaptionPanel& panel) {
  NRect rect = TextAreaRect(control, panel, caption);
  // Both tests come before the first change to control or drawer, so an area with no visible part
  // leaves them alone.
  if (rect.IsEmpty()) return;
  const NRect clip = Intersected(rect, scope.Clip());
  if (clip.IsEmpty()) return;
  scope.NarrowClip(clip);

  // The caption shows no hover look of the control it belongs to.
  control.Hovered = false;
  // Taken after Hovered is cleared, so the image, inversion and alphas chosen below go by the
  // unhovered control.
  const uint8_t flags = control.GetStateFlags();
  uint8_t imageAlpha = 255;
  // Must run before the colour is worked out, as CaptionTextColour asks whether the control is
  // inverted. The scope doesn't put Inverted back, so it keeps this result after painting.
  caption.Images.Choose(flags, imageAlpha).ApplyInversion(&control, style);
  const uint32_t colour =
      style.WithStateAlphas(CaptionTextColour(style, control, caption, flags), flags);
  const int32_t font = std::clamp(caption.CaptionFont, 0, NStyle::kFontCount - 1);
  control.Font = font;

  NCaptionHandle markup;
  NString text;
  int32_t textWidth = 0;
  if (control.CaptionSource) markup = control.GetCaptionHandle();
  if (markup.Get()) {
    NCaption& copy = markup.Edit();
    copy.FontIndex = font;
    copy.Color = colour;
    copy.ColorIndex = -1;
    int32_t height = 0;
    copy.GetSize(markup, drawer, textWidth, height);
    // Markup taller than the area grows the rectangle about its middle: 31 high in 20 rows misses
    // 11, so Top moves up 5 and Bottom down 6. The clip set earlier still ends at the area and
    // cuts the overhang.
    const int32_t missing = height - (rect.Bottom - rect.Top + 1);
    if (missing > 0) {
      rect.Top -= missing / 2;
      rect.Bottom += missing - missing / 2;
    }
  } else {
    text = control.GetCaption();
    textWidth = style.GetFont(font, &control).GetTextSize(text).Width;
  }
  if (caption.CenterText) {
    // An area 100 wide with text of 40 has 60 free and loses 30 at each side. Text wider than the
    // area isn't shifted and starts at the left edge.
    const int32_t free = rect.Right - rect.Left + 1 - textWidth;
    if (free > 0) {
      rect.Left += free / 2;
      rect.Right -= free / 2;
    }
  }
  if (markup.Get())
    markup.Get()->Paint(markup, drawer, rect, -1, 255);
  else
    drawer.AlignedTextOut(style.GetFont(font, &control), rect, text, kCaptionTextFlags,
                          NColor(colour), BlendMode::AlphaBlend);
}

} // namespace

void PaintCaption(NTexturedStyle& style, NWindowControl* windowControl, NDrawer& drawer) {
  NGuardedCall(
      "PaintCaption",
      [&] {
        auto* control = dynamic_cast<NControl*>(windowControl);
        if (!control) return;
        NStyleCaption* caption = style.GetCaptionStrip(control->StyleElement, control->CaptionType);
        const NCaptionHolder* holder = NCaptionHolder::Find(*control);
        if (!caption || !holder || !holder->Panel || !holder->Panel->visible) return;
        CaptionPaintScope scope(drawer, *control);
        PaintCaptionText(style, *control, drawer, *caption, scope, *holder->Panel);
      },
      [](NException&) {});
}

void NStyleImage::ApplyInversion(NWindowControl* control, const NStyle& style) const {
  if (!control) return;
  switch (Inversion) {
  case 0:
    control->Inverted = false;
    break;
  case 1:
    control->Inverted = true;
    break;
  // Takes the parent's current flag, so the parent must have had its own set first; without a
  // parent the result is false.
  case 2: {
    const auto* owned = dynamic_cast<const NControl*>(control);
    control->Inverted = owned && owned->Parent && owned->Parent->Inverted;
    break;
  }
  case 3: {
    // With the metric set, brightness is a weighted sum whose weights add up to 65535, so white
    // comes to 254, not 255, and pure blue to 29. Without it the strongest channel counts, and
    // pure blue gives 255. Reaching the limit exactly already inverts.
    const uint32_t red = (Color >> 16) & 0xFF, green = (Color >> 8) & 0xFF, blue = Color & 0xFF;
    const uint32_t brightness = style.GetMetric(kMetricAutoColorInvertPhysical) != 0
                                    ? (19595 * red + 38469 * green + 7471 * blue) >> 16
                                    : std::max({red, green, blue});
    control->Inverted =
        static_cast<int64_t>(brightness) >= style.GetMetric(kMetricAutoColorInvertLimit);
    break;
  }
  // Other values leave the flag as it was before the call.
  default:
    break;
  }
}
