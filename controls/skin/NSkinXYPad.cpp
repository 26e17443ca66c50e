/*
 * Draws an XY pad from skin images over the standard pad, which supplies the point. ReadSkin fills
 * the image series, colours and factors that each paint uses. A paint lays down the background
 * colour, the background image, the optional circle lines and then the handle, so the order of
 * calls is the order of layers. On the way it remakes AreaInset from the current scale, and
 * GetPadRect takes that inset off the standard pad's area.
 */
#include "controls/skin/NSkinXYPad.h"

#include <algorithm>

#include "controls/skin/NSkinNinePart.h"
#include "core/threads/NEntryGuard.h"
#include "core/containers/NException.h"
#include "core/containers/NRounding.h"
#include "core/containers/NVariant.h"
#include "drawer/NDrawer.h"
#include "graphics/bitmap/NBitmap.h"
#include "graphics/bitmap/NColorAdjustment.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"

namespace {

constexpr int32_t kNoBackground = 1;
constexpr int32_t kStandardPointCount = 4;

// Coordinates are summed in 64 bits and saturated here, so an extreme position stops at the int32
// limit instead of wrapping to the other side.
int32_t Clamped(int64_t value) {
  return SaturateToInt<int32_t>(value);
}

// No skin insets its pad this far either way; held to it, the area's spans
// stay within int32 for the standard pad's arithmetic.
constexpr int64_t kLargestInset = 1 << 24;

// The limit is 16777216 in both directions; a negative border is kept and widens the area.
int32_t HeldInset(int64_t inset) {
  return static_cast<int32_t>(std::clamp(inset, -kLargestInset, kLargestInset));
}

// A length of design pixels at scale, times factor: both roundings as drawn.
int32_t Drawn(int32_t length, double scale, double factor) {
  // Rounding twice can differ from rounding once: with rounding to nearest, length 10 at scale
  // 1.26 and factor 2 gives 13, then 26, where one rounding of 25.2 would give 25.
  return SkinRound(factor * SkinRound(length * scale));
}

NColorAdjustment ReadAdjustment(NXmlElement* element) {
  NColorAdjustment adjustment;
  // A null element is allowed and leaves the default adjustment, so the "colorizebg" child is
  // optional.
  if (element) adjustment.Store(NStoreContext(0, element));
  return adjustment;
}

} // namespace

NSkinXYPad::NSkinXYPad(NControl* parent, const NString& name, NValue* xValue, NValue* yValue)
    : NXYPad(parent, name, NString(), xValue, NString(), yValue, false, false,
             kStandardPointCount) {
  // Neither the value text nor the axis names: the skin paints the pad.
  DisplayFlags = 0;
  StyleElement = kNoBackground;
  HoverFeedback = true;
}

NSkinXYPad::~NSkinXYPad() = default;

void NSkinXYPad::SetPointCount(int32_t count) {
  // A count of 4 returns before the flag is touched, so it does not switch an earlier circle mode
  // off.
  if (count == kStandardPointCount) return;
  GeometryFlags |= kCircular;
  SetCornerCount(count);
}

void NSkinXYPad::ReadSkin(NXmlElement& element, NSkinImageSource* source) {
  const NColorAdjustment handleAdjustment = ReadAdjustment(&element);
  const NColorAdjustment backgroundAdjustment = ReadAdjustment(element.FindSubItem("colorizebg"));
  LoadSkinImages(Images, element, "image", source, handleAdjustment);
  LoadSkinImages(ImagesDisabled, element, "imagedisabled", source, handleAdjustment);
  // Only the enabled handle series is mandatory. The check comes before the other fields are read,
  // so a failure here leaves them as they were.
  if (Images.Count() == 0) NException::Raise("No images are available for an XY pad.");
  LoadSkinImages(Background, element, "imagebg", source, backgroundAdjustment);
  LoadSkinImages(BackgroundDisabled, element, "imagebgdisabled", source, backgroundAdjustment);

  Corner = ReadSkinPair(element, "corner", {});
  DisabledAlpha = ReadDisabledAlpha(element);
  Border = ReadSkinPair(element, "border", Border);
  BackgroundColour = ReadSkinColor(element, "colorbg", BackgroundColour);
  LinesColour = ReadSkinColor(element, "colorlines", LinesColour);
  // One number serves both axes and affects only the area inset; the handle is still drawn at its
  // image's size.
  if (element.HasAttribute("handlesize")) {
    const int32_t size = element.GetAttribute().ToInt();
    HandleSize = {size, size};
  } else {
    const NSize size = SkinImageSize(Images);
    HandleSize = {size.Width, size.Height};
  }
  Resize = ReadSkinDouble(element, "resize", 1.0);
  BackgroundResize = ReadSkinDouble(element, "resizebg", 1.0);
  // Without the attribute the flag keeps what SetPointCount or an earlier read gave it.
  if (element.HasAttribute("circle")) {
    if (element.GetAttribute().ToInt() != 0)
      GeometryFlags |= kCircular;
    else
      GeometryFlags &= ~kCircular;
  }
  ColouredLines = ReadSkinByte(element, "coloredlines", 1) != 0;
  PaintLines = ReadSkinByte(element, "paintlines", 0) != 0;
  BitmapAlpha = ReadSkinByte(element, "bitmapalpha", 255);
  BackgroundBitmapAlpha = ReadSkinByte(element, "bitmapalphabg", 255);

  const NPoint size = ReadRequiredSkinPair(element, "size");
  Size = {size.X, size.Y};
}

bool NSkinXYPad::PaintStyleElement(NDrawer&) {
  return true;
}

void NSkinXYPad::Paint(NDrawer& drawer) {
  // An exception ends this paint only; what was drawn before it stays.
  NGuardedCall(
      "NSkinXYPad::Paint", [&] { PaintSkin(drawer); }, [](NException&) {});
}

void NSkinXYPad::PaintSkin(NDrawer& drawer) {
  const uint8_t opacity = IsEnabledInTree() ? 255 : DisabledAlpha;
  // The top byte is alpha. The default colour 0 therefore fills nothing.
  if (const uint8_t alpha = static_cast<uint8_t>(BackgroundColour >> 24)) {
    NColor colour(BackgroundColour);
    colour.Alpha = CombineSkinAlpha(alpha, opacity);
    drawer.FillRectangle({0, 0, GetWidth() - 1, GetHeight() - 1}, colour, BlendMode::AlphaBlend);
  }
  PaintBackground(drawer);

  const NSize handle = DrawnHandleSize();
  const NSkinLayer layer = ChooseSkinLayer(*this, Images, &ImagesDisabled, DisabledAlpha);
  NBitmap* picked = layer.series ? PickSkinImage(*layer.series, handle.Width, true) : nullptr;
  // The inset must be current before the point is computed, or after a scale change the handle
  // would be placed in the previous scale's area.
  UpdateAreaInset();
  const NPoint p = (GeometryFlags & kCircular) && PaintLines
                       ? NXYPad::Paint(drawer, LinesColour, ColouredLines, false)
                       : GetPoint();
  if (!picked) return;
  const int64_t w = handle.Width, h = handle.Height;
  // Right and bottom are inclusive. A width of 15 spans p.X - 7 to p.X + 7, and a width of 16
  // spans p.X - 8 to p.X + 7, so odd and even sizes both keep their full width.
  const NRect rect{Clamped(p.X - w / 2), Clamped(p.Y - h / 2), Clamped(p.X + (w - w / 2) - 1),
                   Clamped(p.Y + (h - h / 2) - 1)};
  drawer.StretchBlt(rect, *picked, {0, 0, picked->Width - 1, picked->Height - 1},
                    CombineSkinAlpha(BitmapAlpha, layer.opacity), BlendMode::AlphaBlend);
}

void NSkinXYPad::PaintBackground(NDrawer& drawer) {
  const NSkinLayer layer = ChooseSkinLayer(*this, Background, &BackgroundDisabled, DisabledAlpha);
  if (!layer.series) return;
  NSkinNinePart part;
  part.corner = Corner;
  // The corners follow the horizontal scale alone, which keeps their proportions when the two
  // scales differ.
  part.scale = BackgroundResize * Scale.x;
  part.controlWidth = GetWidth();
  part.opacity = CombineSkinAlpha(BackgroundBitmapAlpha, layer.opacity);
  PaintSkinNinePart(drawer, {0, 0, GetWidth() - 1, GetHeight() - 1}, *layer.series, part);
}

NSize NSkinXYPad::DrawnHandleSize() const {
  const NSize natural = SkinImageSize(Images);
  return {Drawn(natural.Width, Scale.x, Resize), Drawn(natural.Height, Scale.y, Resize)};
}

void NSkinXYPad::UpdateAreaInset() {
  // Half the handle, rounded up, beside the border.
  const int64_t halfX = (int64_t{Drawn(HandleSize.X, Scale.x, Resize)} + 1) / 2;
  const int64_t halfY = (int64_t{Drawn(HandleSize.Y, Scale.y, Resize)} + 1) / 2;
  // At scale and resize 1, a handle of 15 and a border of 4 give (15 + 1) / 2 + 4 = 12 pixels on
  // each side.
  AreaInset = {HeldInset(SkinRound(Border.X * Scale.x) + halfX),
               HeldInset(SkinRound(Border.Y * Scale.y) + halfY)};
}

NRect NSkinXYPad::GetPadRect() {
  const NRect area = NXYPad::GetPadRect();
  return {Clamped(int64_t{area.Left} + AreaInset.X), Clamped(int64_t{area.Top} + AreaInset.Y),
          Clamped(int64_t{area.Right} - AreaInset.X), Clamped(int64_t{area.Bottom} - AreaInset.Y)};
}

int32_t NSkinXYPad::ScaleLength(int32_t length) {
  return SkinRound(length * Scale.x);
}
