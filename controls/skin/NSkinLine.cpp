/*
 * Draws a needle whose direction follows the value while its length stays fixed. ReadSkin stores
 * pivot and end positions relative to the control in design pixels, and Paint scales them, mixes
 * the two directions by the value and stretches the result to the length of the minimum position.
 */
#include "controls/skin/NSkinLine.h"

#include <algorithm>
#include <cmath>

#include "drawer/NDrawer.h"
#include "io/xml/NXmlElement.h"
#include "params/values/NValue.h"

namespace {

constexpr int32_t kNoBackground = 1;
constexpr int32_t kDefaultLineWidth = 4;
// The shortest direction the tip is divided by.
constexpr double kShortestDirection = 1e-10;

// Wrapping around rather than overflowing for positions far off.
NPoint RelativeTo(NPoint point, NPoint origin) {
  return MovedBy(point, {NegatedWrapping(origin.X), NegatedWrapping(origin.Y)});
}

} // namespace

NSkinLine::NSkinLine(NControl* parent, const NString& name, NValue* value)
    : NControl(parent, name), Value(value) {
  StyleElement = kNoBackground;
  MouseTransparent = true;
}

void NSkinLine::ReadSkin(NXmlElement& element, NSkinImageSource* images) {
  (void)images;
  const NPoint size = ReadRequiredSkinPair(element, "size");
  Size = {size.X, size.Y};
  // A centre of 120,80 in a control placed at 100,50 is kept as 20,30.
  Pivot = RelativeTo(ReadRequiredSkinPair(element, "center"), Pos);
  MinimumTip = RelativeTo(ReadRequiredSkinPair(element, "min"), Pos);
  MaximumTip = RelativeTo(ReadRequiredSkinPair(element, "max"), Pos);
  Colour = ReadSkinColor(element, "color", 0xFF000000u);
  LineWidth = ReadSkinInt(element, "linewidth", kDefaultLineWidth);
  DisabledAlpha = ReadDisabledAlpha(element);
}

void NSkinLine::Paint(NDrawer& drawer) {
  const double v = Value != nullptr ? Value->GetNormalized() : 0.0;
  const NPointD centre = {Pivot.X * Scale.x, Pivot.Y * Scale.y};
  const NPointD low = {MinimumTip.X * Scale.x - centre.x, MinimumTip.Y * Scale.y - centre.y};
  const NPointD high = {MaximumTip.X * Scale.x - centre.x, MaximumTip.Y * Scale.y - centre.y};
  const NPointD direction = {v * high.x + (1 - v) * low.x, v * high.y + (1 - v) * low.y};
  // The mixed point lies on the chord between the ends and would shorten the needle. With low
  // (-10, 0), high (0, -10) and v = 0.5 the direction is (-5, -5), and a reach of about 1.41
  // restores length 10. Opposite ends can cancel out; the lower bound then avoids a division by
  // zero and the tip falls on the pivot.
  const double reach =
      std::hypot(low.x, low.y) / std::max(std::hypot(direction.x, direction.y), kShortestDirection);
  const NPointD tip = {centre.x + direction.x * reach, centre.y + direction.y * reach};
  NPen pen;
  pen.Width = std::max(1, SkinRound(LineWidth * Scale.x));
  pen.Mode = BlendMode::AlphaBlend;
  pen.Color = NColor(SkinColorForState(*this, Colour, DisabledAlpha));
  drawer.Line(centre, tip, pen);
}
