// The XY pad's construction, corners and geometry; painting in
// NXYPadPaint.cpp, input and help in NXYPadInput.cpp.

#include "controls/editing/NXYPad.h"

#include <algorithm>
#include <cmath>

#include "graphics/fonts/NFont.h"
#include "graphics/fonts/NFontFace.h"
#include "params/values/NValue.h"
#include "text/format/NColour.h"
#include "windows/styles/NStyleBase.h"

namespace {

constexpr int32_t kDisplayElement = 5;

} // namespace

// The captions are still empty when SetCornerCount runs, so a positive cornerCount passes its
// equality test and sets up captions, colours and kCircular.
NXYPad::NXYPad(NControl* parent, const NString& name, const NString& xName, NValue* xValue,
               const NString& yName, NValue* yValue, bool ownsX, bool ownsY, int32_t cornerCount)
    : NValueControl(parent, name, xValue, ownsX), XName(xName), YName(yName) {
  ValueFlags |= kValuesMayCross;
  UpperValue = yValue;
  if (ownsY) ValueFlags |= kOwnsUpperValue;
  Actualise();
  StyleElement = kDisplayElement;
  layoutplacement = 0;
  layoutsaveratiox = layoutsaveratioy = true;
  UpperCaseAllowed = false;
  SetCornerCount(cornerCount);
}

NXYPad::~NXYPad() = default;

void NXYPad::SetCornerCount(int32_t count) {
  count = std::max(count, 0);
  if (count == GetCornerCount()) return;
  if (count != 4)
    GeometryFlags |= kCircular;
  else
    GeometryFlags &= ~kCircular;
  const size_t kept = std::min(CornerCaptions.size(), static_cast<size_t>(count));
  CornerCaptions.resize(kept);
  while (GetCornerCount() < count)
    CornerCaptions.emplace_back(NString(), NCaptionHandle::kCentred);
  // Unlike the captions, of which the first ones survive a change of count, all colours are
  // replaced, including ones set from outside. Four corners get the hues 0, 0.25, 0.5 and 0.75.
  CornerColours.assign(static_cast<size_t>(count), 0);
  for (int32_t i = 0; i < count; ++i) {
    uint32_t colour = 0xFF000000u;
    HsvToRgbFloat(colour, static_cast<float>(i) / count, 0.5f, 0.5f);
    CornerColours[i] = colour;
  }
}

// The flags are set even when the count stays the same. Paint draws the captions only with four
// corners.
void NXYPad::SetCornerCountWithCaptions(int32_t count) {
  SetCornerCount(count);
  DisplayFlags = (DisplayFlags & ~(kValueText | kValueTextNames | kAxisNames)) | kCornerCaptions;
  GeometryFlags &= ~kAxes;
}

// The pointer is kept, not the number: the exponent must outlive its use here, and a change to it
// shows at the next painting.
void NXYPad::AttachExponent(double* exponent) {
  Exponent = exponent ? exponent : &OwnExponent;
}

NRect NXYPad::GetPadRect() {
  NRect pad = ClientRect;
  // Room is taken only when both flags are set, since hidden names need none. With a line height
  // of 12 at scale 1, each non-empty name takes 13 pixels.
  if ((DisplayFlags & (kAxisNames | kAxisNamesOutside)) != (kAxisNames | kAxisNamesOutside))
    return pad;
  const NFont* font = GetFont();
  const int32_t fontHeight = font && font->face ? font->face->lineHeight : 0;
  const int32_t d = fontHeight + ScaleLength(1);
  if (!YName.IsEmpty()) pad.Left += d;
  if (!XName.IsEmpty()) pad.Bottom -= d;
  return pad;
}

int32_t NXYPad::ScaleLength(int32_t length) {
  const NStyleBase* style = GetStyleInstance();
  return style ? style->ScaleX(length) : length;
}

// Reads both values without a check, so callers test them for null first.
void NXYPad::GetPadPosition(double& x, double& y) const {
  x = Value->GetNormalized();
  y = UpperValue->GetNormalized();
  if (GeometryFlags & kYInverted) y = 1 - y;
  if (GeometryFlags & kCircular) KeepInCircle(x, y);
}

// Works in -1..1 around the centre. (1, 1) has the squared length 2, so s is about 0.354 and both
// become about 0.854; inside the circle s = 0.5 just maps back.
void NXYPad::KeepInCircle(double& x, double& y) {
  const double ux = 2 * x - 1, uy = 2 * y - 1;
  const double squared = ux * ux + uy * uy;
  const double s = squared > 1 ? 0.5 / std::sqrt(squared) : 0.5;
  x = s * ux + 0.5;
  y = s * uy + 0.5;
}

NPoint NXYPad::PixelOf(const NRect& pad, double x, double y) {
  return {pad.Left + static_cast<int32_t>((pad.Right - pad.Left + 1) * x),
          pad.Top + static_cast<int32_t>((pad.Bottom - pad.Top + 1) * y)};
}

NPoint NXYPad::GetPoint() {
  if (!Value || !UpperValue) return {-1, -1};
  double x, y;
  GetPadPosition(x, y);
  return PixelOf(GetPadRect(), x, y);
}

void NXYPad::ReleaseStyleResources() {
  NValueControl::ReleaseStyleResources();
  YLabelMask.Free();
}

NString NXYPad::GetDisplayName() {
  return EditingY ? YName : XName;
}
