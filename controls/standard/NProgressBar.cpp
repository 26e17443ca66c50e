// The progress bar's range, percentage text and help.

#include "controls/standard/NProgressBar.h"

#include <cmath>

#include "core/containers/NRounding.h"
#include "drawer/NDrawer.h"
#include "graphics/fonts/NFont.h"
#include "io/xml/NXmlElement.h"
#include "platform/os/NMillisecondClock.h"

namespace {

// Ranges smaller than this in magnitude count as having no width, which keeps GetNormalized from
// dividing by zero.
constexpr double kNarrowestRange = 1e-10;
// Style metric: the alpha of the progress text.
constexpr int32_t kProgressTextAlpha = 46;
// One line, centred both ways.
constexpr uint8_t kCentredLine = 25;

} // namespace

NProgressBar::NProgressBar(NControl* parent, const NString& name)
    : NControl(parent, name), CreationTime(GetMillisecondTime()) {
  StyleElement = 21;
  LayoutRatio.Height = 0;
  tabstop = false;
  PartOfParent = true;
}

void NProgressBar::ReadAttributes(NXmlElement& element) {
  NControl::ReadAttributes(element);
  // GetAttribute takes no name and reads what the HasAttribute call before it found, so each pair
  // must stay together. A missing attribute leaves the field as it was.
  if (element.HasAttribute("min")) Minimum = element.GetAttribute().ToDouble();
  if (element.HasAttribute("max")) Maximum = element.GetAttribute().ToDouble();
  if (element.HasAttribute("value")) Value = element.GetAttribute().ToDouble();
}

double NProgressBar::GetNormalized(double x) const {
  const double range = Maximum - Minimum;
  // Taking the magnitude lets a reversed range work: from 100 down to 0, a value of 25 gives -75 /
  // -100 = 0.75.
  return std::fabs(range) >= kNarrowestRange ? (x - Minimum) / range : 1.0;
}

NString NProgressBar::GetPercentText() const {
  const double percent = RoundHalfEven(GetNormalized(Value) * 100.0);
  // Value may lie far outside the range, and casting a double that does not fit int64_t is
  // undefined, so such percentages are formatted as doubles.
  NString text = FitsInt64(percent) ? NString::FromInt(static_cast<int64_t>(percent), 10, 0, u' ')
                                     : NString::FromDouble(percent, 0);
  return text.Append(NString("%"));
}

void NProgressBar::GetExtraSize(int32_t& x, int32_t& y) {
  NFont* font = GetFont();
  if (!font) return;
  // Measuring fixed text instead of the current percentage keeps the requested size steady while
  // Value moves.
  const NSize size = font->GetTextSize(NString("100%"));
  x = size.Width;
  y = size.Height;
}

void NProgressBar::Paint(NDrawer& drawer) {
  const NFont* font = drawer.GetFont(Font);
  if (!font) return;
  NColor colour(drawer.GetColor(1));
  // Adding 1 before the shift lets a fully opaque colour take the metric exactly: (255 + 1) * 128
  // >> 8 = 128.
  colour.Alpha = static_cast<uint8_t>(((colour.Alpha + 1) * drawer.GetMetric(kProgressTextAlpha)) >> 8);
  drawer.AlignedTextOut(*font, VisibleRect, GetPercentText(), kCentredLine, colour,
                        BlendMode::AlphaBlend);
}

void NProgressBar::ExportHelp(NXmlElement& element) {
  NControl::ExportHelp(element);
  element.SetAttribute("controlname", NVariant(NString("Progress-bar")));
  element.SetAttribute("control",
                       NVariant(NString("Progress bar shows the state during a time-consuming "
                                        "operation. The operation is finished when the progress "
                                        "percentage reaches 100%.")));
}
