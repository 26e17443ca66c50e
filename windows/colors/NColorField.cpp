// The colour field: rendering, painting and picking.

#include "windows/colors/NColorField.h"

#include <algorithm>

#include "drawer/NDrawer.h"
#include "text/format/NColour.h"
#include "windows/NInputEvent.h"

namespace {

constexpr uint8_t kFull = 255;
// The selection circle and the strip markers.
constexpr int32_t kCircleRadius = 4;
constexpr int32_t kLeftMarker[2] = {264, 271};
constexpr int32_t kRightMarker[2] = {296, 304};
// Pointer x beyond this picks in the strip.
constexpr int32_t kStripPickFrom = NColorField::kSide + 7;

uint32_t Opaque(uint8_t hue, uint8_t saturation, uint8_t value) {
  uint32_t colour = 0xFF000000u;
  HsvToRgb(colour, hue, saturation, value);
  return colour;
}

// White over a dark pixel, black over a light one, with the pixel's alpha.
NColor ContrastingColor(uint32_t pixel) {
  const NColor p(pixel);
  // The weights sum to 65535, so the shift by 23 leaves 1 for a light pixel and 0 for a dark one.
  // White gives 16711425 >> 23 = 1 and so level 0; black gives 0, and 0 - 1 cut to a byte is 255.
  const uint32_t light = (p.Red * 19595u + p.Green * 38469u + p.Blue * 7471u) >> 23;
  const uint8_t level = static_cast<uint8_t>(light - 1);
  NColor colour;
  colour.Red = colour.Green = colour.Blue = level;
  colour.Alpha = p.Alpha;
  return colour;
}

} // namespace

NColorField::NColorField(NControl* parent, const NString& name) : NControl(parent, name) {
  StyleElement = 1;
  Square.Create(kSide, kSide);
  Strip.Create(kStripWidth, kSide);
  // Both renderers write into pixels and read the mode and components, so they run after the two
  // Create calls.
  RenderStrip();
  RenderSquare();
}

void NColorField::GetExtraSize(int32_t& x, int32_t& y) {
  x = kStripLeft + kStripWidth + kGap;
  y = kSide;
}

uint8_t NColorField::GetStripLevel() const {
  return Mode == kHueStrip ? Hue : Mode == kSaturationStrip ? Saturation : Value;
}

NPoint NColorField::GetSquareLevels() const {
  if (Mode == kHueStrip) return {Saturation, Value};
  if (Mode == kSaturationStrip) return {Hue, Value};
  return {Hue, Saturation};
}

uint32_t NColorField::StripColor(uint8_t level) const {
  // The hue strip ignores the current saturation and value, so its colours stay vivid when the
  // square is dark or grey.
  if (Mode == kHueStrip) return Opaque(level, kFull, kFull);
  if (Mode == kSaturationStrip) return Opaque(Hue, level, Value);
  return Opaque(Hue, Saturation, level);
}

uint32_t NColorField::SquareColor(uint8_t x, uint8_t y) const {
  if (Mode == kHueStrip) return Opaque(Hue, x, y);
  if (Mode == kSaturationStrip) return Opaque(x, Saturation, y);
  return Opaque(x, y, Value);
}

void NColorField::RenderStrip() {
  // Only rows and columns inside the strip's clip are redrawn; Clip's edges are inclusive.
  // RenderSquare pays no heed to a clip and fills its whole picture.
  const NRect clip = Strip.Clip;
  for (int32_t row = std::max(clip.Top, 0); row <= std::min(clip.Bottom, kSide - 1); ++row) {
    // Levels grow upwards: row 0 shows level 255 and row 255 level 0. Paint and Pick use the same
    // flip and must change with it.
    const uint32_t colour = StripColor(static_cast<uint8_t>(kSide - 1 - row));
    for (int32_t x = std::max(clip.Left, 0); x <= std::min(clip.Right, kStripWidth - 1); ++x)
      *Strip.Pixel(x, row) = colour;
  }
  Strip.MarkChanged();
}

void NColorField::RenderSquare() {
  for (int32_t row = 0; row < kSide; ++row) {
    const uint8_t level = static_cast<uint8_t>(kSide - 1 - row);
    uint32_t* pixel = Square.Pixel(0, row);
    for (int32_t x = 0; x < kSide; ++x) pixel[x] = SquareColor(static_cast<uint8_t>(x), level);
  }
  Square.MarkChanged();
}

void NColorField::Paint(NDrawer& drawer) {
  const NPoint origin{ClientRect.Left, ClientRect.Top};
  drawer.BitBlt({origin.X, origin.Y, origin.X + kSide - 1, origin.Y + kSide - 1}, Square, {0, 0},
                255, BlendMode::Copy);

  const NPoint levels = GetSquareLevels();
  // A new field has saturation and value 128, so its circle sits at x 128, row 127.
  const int32_t row = kSide - 1 - levels.Y;
  drawer.Circle({origin.X + levels.X, origin.Y + row}, kCircleRadius,
                ContrastingColor(*Square.Pixel(levels.X, row)), BlendMode::AlphaBlend);

  drawer.BitBlt({origin.X + kStripLeft, origin.Y, origin.X + kStripLeft + kStripWidth - 1,
                 origin.Y + kSide - 1},
                Strip, {0, 0}, 255, BlendMode::Copy);

  const int32_t y = origin.Y + kSide - 1 - GetStripLevel();
  const NPen pen{NColor(drawer.GetColor(1)), 1, BlendMode::AlphaBlend};
  // The strip covers x 272 to 295, so the markers end at 271 and start again at 296, touching it
  // without covering it.
  drawer.Line(NPoint{origin.X + kLeftMarker[0], y}, NPoint{origin.X + kLeftMarker[1], y}, pen);
  drawer.Line(NPoint{origin.X + kRightMarker[0], y}, NPoint{origin.X + kRightMarker[1], y}, pen);
}

int32_t NColorField::OnMouse(NInputEvent& event) {
  if (event.type != NInputEvent::kLeftDown && event.type != NInputEvent::kMove)
    return NControl::OnMouse(event);
  // A move without the button held is consumed but changes nothing and posts nothing.
  if (!LeftPressed) return 1;
  Pick(event.x - TotalPos.X, event.y - TotalPos.Y);
  Invalidate();
  NControlEventData data;
  data.source = this;
  data.control = this;
  // Posted after each pick, even one that leaves the components as they were.
  OnChange.Post(NEventQueue::ProcessQueue(), data);
  return 1;
}

void NColorField::Pick(int32_t dx, int32_t dy) {
  // Clamping lets a drag run past the edge: dy -5 gives level 255 and dy 300 gives level 0.
  const uint8_t a = static_cast<uint8_t>(kSide - 1 - std::clamp(dy, 0, kSide - 1));
  // The side is chosen afresh for each event, so a drag can cross from square to strip. An x of
  // 256 to 263 still belongs to the square and clamps to 255.
  if (dx > kStripPickFrom) {
    (Mode == kHueStrip ? Hue : Mode == kSaturationStrip ? Saturation : Value) = a;
    // The strip's picture runs over all levels of this component and does not depend on its
    // current one, so only the square needs rendering.
    RenderSquare();
    return;
  }
  const uint8_t c = static_cast<uint8_t>(std::clamp(dx, 0, kSide - 1));
  if (Mode == kHueStrip) {
    Saturation = c;
    Value = a;
  } else if (Mode == kSaturationStrip) {
    Hue = c;
    Value = a;
  } else {
    Hue = c;
    Saturation = a;
  }
  RenderStrip();
}
