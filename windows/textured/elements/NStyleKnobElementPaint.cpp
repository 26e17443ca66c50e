// Knob and rotator elements: painting a knob control and measuring its texts.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "controls/standard/NValueControl.h"
#include "controls/standard/NWindowPainter.h"
#include "core/threads/NScopedLock.h"
#include "drawer/NDrawer.h"
#include "drawer/NDrawerClipScope.h"
#include "params/values/NValue.h"
#include "text/format/NColour.h"
#include "windows/styles/NStyle.h"
#include "windows/styles/NStyleBitmap.h"
#include "windows/textured/elements/NStyleKnobElement.h"

namespace {

constexpr int32_t kCaptionBorderMetric = 2;
constexpr uint8_t kCentredText = 25;
constexpr uint8_t kLeftText = 24;
// The value text is drawn a little fainter than its colour says.
constexpr uint32_t kValueTextAlpha = 180;

// The value text counts in the knob's size and is drawn unclipped: the
// flag by which value controls keep room for their value text.
bool ShowsWholeValueText(const NValueControl& knob) {
  return (knob.ValueFlags & NValueControl::kTrackerText) != 0;
}

uint32_t WithAlpha(uint32_t colour, uint32_t alpha) {
  return (colour & 0x00FFFFFFu) | (alpha & 0xFFu) << 24;
}

// The knob's width and height; a collapsed knob is as high as its collapsed
// height and as wide as the larger of its widths.
NSize KnobSize(const NWindowControl& control) {
  if (!control.Collapsed) return {control.GetWidth(), control.GetHeight()};
  return {std::max(control.GetWidth(), control.CollapsedWidth), control.CollapsedHeight};
}

// The first normal bitmap's size and Oversampling: (0, 0) and 1 without one.
struct FirstBitmap {
  int32_t Width = 0, Height = 0, Oversampling = 1;
};
FirstBitmap FirstBitmapOf(const NStyleStateImages& set) {
  const NStyleImage& normal = set.Images[NStyleStateImages::kNormal];
  if (normal.Bitmaps.empty()) return {};
  const int32_t e = normal.Bitmaps.front()->Oversampling;
  return {normal.FirstWidth, normal.FirstHeight, e > 1 ? e : 1};
}

// The text colour pulled toward the control's colour when the colorization
// asks for it, else toward the style's main colours.
uint32_t Colorize(const NStyleColorization& colorization, uint32_t colour, uint32_t controlColour,
                  const NStyle& style) {
  if ((controlColour >> 24) != 0 && colorization.ControlAmount > 0)
    return colorization.ColorizeTowardControl(colour, controlColour,
                                              NStyleColorization::kMainAmounts);
  return NStyleImage::ColorizeByStyle(colorization, colour, style,
                                      NStyleColorization::kMainAmounts);
}

// Sets the control's upper-case permission for a while and gives the old one back.
class UpperCaseScope {
public:
  explicit UpperCaseScope(NWindowControl& control)
      : mControl(control), mAllowed(control.UpperCaseAllowed) {}
  ~UpperCaseScope() { mControl.UpperCaseAllowed = mAllowed; }
  UpperCaseScope(const UpperCaseScope&) = delete;
  UpperCaseScope& operator=(const UpperCaseScope&) = delete;
  void Allow(bool allowed) { mControl.UpperCaseAllowed = mAllowed && allowed; }

private:
  NWindowControl& mControl;
  bool mAllowed;
};

} // namespace

// Where one knob's parts go, in control coordinates.
struct NStyleKnobElement::Layout {
  int32_t K = 0, E = 0; // the knob image's width and height
  int32_t Top = 0, Jc = 0;
  NRect Square; // the knob square
  NRect Knob;   // the knob image, fitted into the square
};

NStyleKnobElement::Layout NStyleKnobElement::Place(NStyle& style, NSize size) const {
  Layout out;
  const FirstBitmap first = FirstBitmapOf(Image);
  const bool square = Image.Images[NStyleStateImages::kNormal].Value != nullptr;
  int32_t k = first.Width / first.Oversampling;
  int32_t e = (square ? first.Width : first.Height) / first.Oversampling;
  const int32_t h = style.ScaleY(e);
  out.Top = (size.Height - h) / 2;
  const int32_t bottom = out.Top + h - 1;
  out.Jc = (h + 2 * out.Top - 1) / 2;
  const int32_t left = EnableValueButton ? 0 : (size.Width - h) / 2;
  out.Square = {left, out.Top, left + h - 1, bottom};
  const int32_t across = out.Square.Right - out.Square.Left + 1;
  if (e > 0 && h > 0 && k > 0) {
    const double f = 1.0 / std::max(double(e) / h, double(k) / across);
    k = static_cast<int32_t>(k * f);
    e = static_cast<int32_t>(e * f);
  }
  const int32_t t = std::max(out.Top, out.Jc - e / 2);
  out.Knob = {out.Square.Left, t, out.Square.Right, t + e - 1};
  out.K = k;
  out.E = e;
  return out;
}

void NStyleKnobElement::Paint(NStyle& style, NDrawer& drawer, NWindowControl* control,
                              uint8_t flags) {
  if (control == nullptr) return;
  auto* knob = dynamic_cast<NValueControl*>(control);
  const NValue* value = knob ? knob->GetValue() : nullptr;
  const NSize size = KnobSize(*control);
  const Layout at = Place(style, size);
  const int32_t h = at.Square.Bottom - at.Square.Top + 1;

  if (EnableValueButton) {
    const int32_t m = style.ScaleY(ValueButton.Images[NStyleStateImages::kNormal].Height);
    const int32_t y = at.Jc + ValueButtonOffsetY - m / 2;
    ValueButton.Paint(control, drawer, {h - 1 + ValueButtonOffsetX, y, size.Width - 1, y + m - 1},
                      flags, true);
  }
  if (HasBackground) Background.Paint(control, drawer, at.Square, flags, true);

  Value = value ? value->GetNormalized() : 0;
  StartValue = value ? value->GetNormalizedOrigin() : 0;
  const bool centre = value && HasCentre && std::abs(StartValue - 0.5) < 0.00001;
  (centre ? Centre : Image).Paint(control, drawer, at.Knob, flags, true);
  if (HasArc) Arc.Paint(control, drawer, at.Knob, flags, true);
  if (EnablePointer) PaintSelector(control, drawer, at, flags);
  if (knob) PaintTexts(style, drawer, *knob, flags);
}

// The selector dot on its circle around the knob's centre, at the value's
// angle: from the lower left (0) over the top to the lower right (1) when
// the base angle is a quarter of pi.
void NStyleKnobElement::PaintSelector(NWindowControl* control, NDrawer& drawer, const Layout& at,
                                      uint8_t flags) {
  const double a =
      BaseAngle - std::numbers::pi / 2 + (2 * std::numbers::pi - 2 * BaseAngle) * Value;
  const FirstBitmap first = FirstBitmapOf(Selector);
  const int32_t sw = first.Width;
  const int32_t sh = Selector.Images[NStyleStateImages::kNormal].Value ? sw : first.Height;
  const int32_t cx = at.Square.Left + at.Square.Right;
  const auto offset = [&](double unit, int32_t length) {
    const double along = std::trunc(unit * length / 2);
    return NStyle::TruncatedLength(std::nearbyint(along * SelectorRatio));
  };
  const int32_t x = cx / 2 + offset(-std::cos(a), at.K) - sw / 2;
  const int32_t y = at.Jc + offset(-std::sin(a), at.E) - sh / 2;
  Selector.Paint(control, drawer, {x, y, x + sw - 1, y + sh - 1}, flags, true);
}

// The label over the upper half of the text area and the value text over
// the lower half.
void NStyleKnobElement::PaintTexts(NStyle& style, NDrawer& drawer, NValueControl& knob,
                                   uint8_t flags) {
  NScopedLock hold(knob.CaptionLock, true, true);
  knob.UpdateText();
  const NCaptionHandle caption = knob.GetDisplayCaption();
  const NCaption* own = caption.Get();
  const int32_t border = own && (own->Flags & NCaption::OwnBorderX) != 0
                             ? own->BorderX
                             : style.GetMetric(kCaptionBorderMetric);
  const NRect area = knob.ClientRect;
  const int32_t x0 = area.Left + border, x1 = area.Right - border;
  const int32_t middle = (area.Top + area.Bottom) / 2;
  uint32_t text = 0;
  style.GetColor(text, NStyle::kShape, &knob, flags);
  const uint32_t controlColour = knob.GetColor();
  const uint8_t alignment = CenterText ? kCentredText : kLeftText;

  UpperCaseScope upperCase(knob);
  upperCase.Allow(UpperCaseName);
  NString label;
  knob.GetLabelCaption().GetText(label);
  drawer.AlignedTextOut(style.GetFont(FontLabel, &knob), {x0, area.Top, x1, middle}, label,
                        alignment, NColor(Colorize(LabelColorization, text, controlColour, style)),
                        BlendMode::AlphaBlend);

  upperCase.Allow(false);
  NString shown;
  caption.GetText(shown);
  const NRect valueRect = {x0, middle, x1, area.Bottom};
  const NColor valueColour(Colorize(UnitsColorization, ValueTextColor(text), controlColour, style));
  const auto paintValue = [&] {
    drawer.AlignedTextOut(style.GetFont(FontUnits, &knob), valueRect, shown, alignment, valueColour,
                          BlendMode::AlphaBlend);
  };
  if (ShowsWholeValueText(knob)) return paintValue();
  NDrawerClipScope clip(drawer, valueRect, true);
  if (!clip.IsEmpty()) paintValue();
  clip.Restore();
}

// The text colour at the value alpha, lightened by the value lightness,
// then a little fainter.
uint32_t NStyleKnobElement::ValueTextColor(uint32_t text) const {
  uint32_t colour = WithAlpha(text, (((text >> 24) + 1) * uint32_t(ValueAlpha)) >> 8);
  if (ValueLightness != 0) {
    uint8_t hue = 0, saturation = 0, brightness = 0;
    RgbToHsv(colour, hue, saturation, brightness);
    const int32_t raised = std::clamp(int32_t{brightness} + ValueLightness, 0, 255);
    HsvToRgb(colour, hue, saturation, static_cast<uint8_t>(raised));
  }
  return WithAlpha(colour, ((colour >> 24) * kValueTextAlpha + kValueTextAlpha) >> 8);
}

void NStyleKnobElement::MeasureText(NWindowControl* control, int32_t& width, int32_t& height) {
  auto* knob = dynamic_cast<NValueControl*>(control);
  if (knob == nullptr) return;
  if (ShowsWholeValueText(*knob)) {
    knob->SetFont(FontUnits);
    int32_t w = 0, h = 0;
    knob->NValueControl::GetExtraSize(w, h);
    width = std::max(width, w);
    height = std::max(height, h);
  }
  knob->SetFont(FontLabel);
  UpperCaseScope upperCase(*knob);
  upperCase.Allow(UpperCaseName);
  const NCaptionHandle label = knob->GetLabelCaption();
  const NCaption* caption = label.Get();
  if (caption == nullptr) return;
  int32_t w = 0, h = 0;
  NMeasuringDrawer measuring(*knob);
  caption->GetSize(label, measuring.Get(), w, h);
  width = std::max(width, w);
  height = std::max(height, h);
}
