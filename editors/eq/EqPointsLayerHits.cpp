// The band points layer's hit tests on points and handles, its cursor and
// its help items.

#include <cmath>
#include <cstdlib>

#include "dsp/equalizer/NEqualizer.h"
#include "editors/eq/EqPointsLayer.h"
#include "editors/graph/NGraphEditor.h"
#include "editors/graph/NGraphLayerInput.h"
#include "io/xml/NXmlElement.h"
#include "windows/styles/NStyleBase.h"

namespace {

constexpr int32_t kCursorHidden = 13;

const char kDragHelp[] =
    "<control>Left mouse button</control> can be used to drag a <i>point</i> or <i>point "
    "width</i>. Hold <control>Ctrl</control> for more precision. Hold <control>Shift</control> "
    "to keep the X coordinate fixed and move just with Y. Hold <control>Alt</control> to keep "
    "the Y coordinate fixed and move just with X. Hold <control>Alt + Shift</control> to control "
    "the X coordinate and point width.";
const char kDoubleClickHelp[] =
    "<control>Left mouse button double-click</control> enables or disables the point.";
const char kSelectionHelp[] =
    "<control>Shift and left mouse button click</control> on a point adds the point to the "
    "selection, which is highlighted by a circle around the point. It then lets you drag and "
    "change the parameters of all points in the selection at once.";
const char kWheelHelp[] = "<control>Mouse wheel</control> modifies a <i>point width</i>. Hold "
                          "<control>Ctrl</control> for more accuracy.";
// The array order is the order of the help items. The filter type text stays out because
// EqBandPointsLayer alone adds it.
const char* const kHelpItems[] = {kDragHelp, kDoubleClickHelp, kSelectionHelp, kWheelHelp};
const char kFilterTypeHelp[] =
    "<control>Right mouse button</control> can be used to change filter type of a band.";

void AddHelpItem(NXmlElement& element, const char* text) {
  element.AddSubItem(NString("controlitem")).GetValue() = NVariant(NString::FromAnsi(text));
}

} // namespace

// Without a style the lengths stay unscaled: a radius of 8 gives 18 and 58. The hit tests use the
// far distance alone, so a handle's zone starts at the point itself.
EqPointsLayer::HandleSpan EqPointsLayer::SpanOf(NGraphEditor& editor) const {
  NStyleBase* style = editor.GetStyleInstance();
  const auto scaled = [style](int32_t length) { return style ? style->ScaleX(length) : length; };
  return {scaled(radius + 10), scaled(radius + 50)};
}

// A position of 10.7 gives 10 here and 11 in RoundedPixelOf, so a hit test and the painted disc
// can differ by a pixel.
NPoint EqPointsLayer::PixelOf(const EqBand& band) const {
  return {NGraphLayerInput::PixelOf(ToPixelX(band.x)), NGraphLayerInput::PixelOf(ToPixelY(band.y))};
}

NPoint EqPointsLayer::RoundedPixelOf(const EqBand& band) const {
  return {NGraphLayerInput::PixelOf(std::round(ToPixelX(band.x))),
          NGraphLayerInput::PixelOf(std::round(ToPixelY(band.y)))};
}

// Tests a square around the point, not a circle: a scaled radius of 8 reaches 12 pixels each way.
// The radius is the one from the last paint.
int32_t EqPointsLayer::HitPoint(int32_t x, int32_t y) const {
  const NEqBandList* bands = GetBands();
  if (!bands) return -1;
  // 64-bit arithmetic keeps the product and the distances below from overflowing when a band lies
  // far outside the view.
  const int64_t reach = (3 * int64_t{scaledRadius}) / 2;
  int32_t last = -1;
  for (int32_t i = 0; i < bands->Count(); ++i) {
    const EqBand& band = (*bands)[i];
    const NPoint p = PixelOf(band);
    if (std::llabs(int64_t{p.X} - x) > reach || std::llabs(int64_t{p.Y} - y) > reach) continue;
    // An enabled band wins over disabled ones beneath the pointer. With disabled bands 1 and 4 and
    // enabled band 6 in reach, the result is 6; without band 6 it is 4.
    if (band.enabled) return i;
    last = i;
  }
  return last;
}

// The zone is a flat strip through the point, as high as the disc and reaching the far distance to
// both sides. Where strips overlap, the lowest band index wins, not the nearest point.
int32_t EqPointsLayer::HitWidthHandle(NGraphEditor& editor, int32_t slot, int32_t x, int32_t y) {
  const NEqBandList* bands = GetBands();
  if (!bands) return -1;
  const int64_t farDistance = SpanOf(editor).farDistance;
  for (int32_t i = 0; i < bands->Count(); ++i) {
    const EqBand& band = (*bands)[i];
    if (!band.enabled || !HasWidthHandles(band.type)) continue;
    const NPoint p = PixelOf(band);
    if (std::llabs(int64_t{p.Y} - y) > scaledRadius || std::llabs(int64_t{p.X} - x) > farDistance)
      continue;
    // MoveWidth takes the drag direction from this side. GetCursor passes -1, so hovering leaves
    // the state of a drag alone.
    if (slot >= 0 && slot < kPointerSlots)
      mSlots[slot].side = x < p.X || (editFlags & kWidthBySide) != 0;
    return i;
  }
  return -1;
}

int32_t EqPointsLayer::HitGainHandle(NGraphEditor& editor, int32_t slot, int32_t x, int32_t y) {
  const NEqBandList* bands = GetBands();
  const bool above = editFlags & kGainAbove, below = editFlags & kGainBelow;
  // The equaliser's edit flags (0x7E) lack kGainHandles, so this returns -1 for an attached
  // equaliser until that bit is set.
  if (!bands || (editFlags & kGainHandles) == 0 || (!above && !below)) return -1;
  const int64_t farDistance = SpanOf(editor).farDistance;
  for (int32_t i = 0; i < bands->Count(); ++i) {
    const EqBand& band = (*bands)[i];
    // The band must be enabled, of a type that carries a dynamic gain and have it switched on.
    if (!band.enabled || !CarriesDynamicGain(band.type) || !band.dynamicOn) continue;
    const NPoint p = PixelOf(band);
    if (std::llabs(int64_t{p.X} - x) > scaledRadius) continue;
    // d grows upwards: positive above the point.
    const int64_t d = int64_t{p.Y} - y;
    // A side that is switched off shrinks to 0: with the lower handle alone and a far distance of
    // 58, d may run from -58 to 0.
    const int64_t low = below ? -farDistance : 0, high = above ? farDistance : 0;
    if (d < low || d > high) continue;
    // MoveGain reads this side to turn the vertical move into a rise or a fall.
    if (slot >= 0 && slot < kPointerSlots)
      mSlots[slot].side = y < p.Y || (editFlags & kGainBySide) != 0;
    return i;
  }
  return -1;
}

// Returns -1 where the layer has no cursor to offer. Points are tested before handles because the
// handle zones include the point; the other way round, an enabled point with width handles would
// show the width arrow.
int32_t EqPointsLayer::GetCursor(NGraphControl& control, NPoint point) {
  NGraphEditor* editor = NGraphLayerInput::EditorOf(control);
  if (!editor || !GetBands()) return -1;
  // Handle drags and fine drags keep sending the pointer back, so it is hidden while the mouse
  // holds a band. Slot 0 is the mouse; touch drags do not affect the cursor.
  if (mSlots[0].HoldsBand()) return kCursorHidden;
  if (HitPoint(point.X, point.Y) >= 0) return NGraphEditor::kCursorMove;
  if (HitWidthHandle(*editor, -1, point.X, point.Y) >= 0)
    return NGraphEditor::kCursorArrowLeftRight;
  if (HitGainHandle(*editor, -1, point.X, point.Y) >= 0) return NGraphEditor::kCursorArrowUpDown;
  return -1;
}

void EqPointsLayer::GetHelp(NXmlElement& element) {
  for (const char* item : kHelpItems)
    AddHelpItem(element, item);
}

void EqBandPointsLayer::GetHelp(NXmlElement& element) {
  // The shared items come first, so the right button's entry ends the list.
  EqPointsLayer::GetHelp(element);
  AddHelpItem(element, kFilterTypeHelp);
}
