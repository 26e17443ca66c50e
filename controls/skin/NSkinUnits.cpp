#include "controls/skin/NSkinUnits.h"

#include <algorithm>

#include "core/threads/NEntryGuard.h"
#include "drawer/NDrawer.h"
#include "graphics/bitmap/NBitmap.h"
#include "graphics/bitmap/NColorAdjustment.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "params/parameters/NParameter.h"
#include "params/values/NValue.h"

namespace {

constexpr int32_t kNoBackground = 1;
constexpr uint8_t kDefaultBarAlpha = 52;

// A coordinate formed in 64 bits, held to the int32 range.
int32_t Narrowed(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// The point at position (0 to 1) of the track's width, within the track.
int32_t TrackPoint(const NRect& track, double position) {
  const int64_t span = int64_t{track.Right} - track.Left;
  const int64_t point = track.Left + int64_t{SkinRound(position * static_cast<double>(span))};
  return Narrowed(std::max<int64_t>(track.Left, std::min<int64_t>(point, track.Right)));
}

} // namespace

NSkinUnits::NSkinUnits(NControl* parent, const NString& name, NParameter* target)
    : NKnob(parent, name, target ? target->GetValueObject() : nullptr), Target(target) {
  StyleElement = kNoBackground;
}

void NSkinUnits::ReadSkin(NXmlElement& element, NSkinImageSource* images) {
  Font.Read(element);
  NColorAdjustment adjustment;
  adjustment.Store(NStoreContext(0, &element));
  LoadSkinImages(Images, element, "image", images, adjustment);
  LoadSkinImages(DisabledImages, element, "imagedisabled", images, adjustment);
  Corner = ReadSkinPair(element, "corner", Corner);
  BarCorner = ReadSkinPair(element, "hlcorner", Corner);
  BarOffset = ReadSkinPair(element, "hloffset", BarOffset);
  BarBorder = ReadSkinPair(element, "hlborder", BarBorder);
  Resize = ReadSkinDouble(element, "resize", 1.0);
  BitmapAlpha = ReadSkinByte(element, "bitmapalpha", 255);
  if (ReadSkinInt(element, "hl", 0) != 0) {
    const uint8_t alpha = CombineSkinAlpha(static_cast<uint8_t>(Font.colour >> 24),
                                           ReadSkinByte(element, "hlalpha", kDefaultBarAlpha));
    const uint32_t templateColour = (Font.colour & 0x00FFFFFFu) | (uint32_t{alpha} << 24);
    BarColour = ReadSkinColor(element, "hlcolor", templateColour);
    BarRadius = ReadSkinInt(element, "hlround", 0);
  } else {
    BarColour &= 0x00FFFFFFu;
  }
  const NSize imageSize = SkinImageSize(Images);
  const NPoint size = ReadSkinPair(element, "size", {imageSize.Width, imageSize.Height});
  Size = {size.X, size.Y};
}

void NSkinUnits::Paint(NDrawer& drawer) {
  NGuardedCall(
      "NSkinUnits::Paint", [&] { PaintSkin(drawer); }, [](NException&) {});
}

void NSkinUnits::PaintSkin(NDrawer& drawer) {
  if (Target == nullptr) return;
  const NString text = Target->GetValueText();
  if (text.IsEmpty()) return;
  double factor = Resize * Scale.x;
  if (Images.Count() > 0) factor = PaintBackground(drawer, factor);
  Font.UpdateFont(Scale);
  PaintBar(drawer, factor);
  PaintText(drawer, text);
}

double NSkinUnits::PaintBackground(NDrawer& drawer, double factor) {
  const NSkinLayer layer = ChooseSkinLayer(*this, Images, &DisabledImages, Font.disabledAlpha);
  if (layer.series == nullptr) return factor;
  const NSize largest = SkinImageSize(*layer.series);
  NBitmap* picked = Corner.X != 0
                        ? PickSkinImage(*layer.series, SkinRound(largest.Width * factor), false)
                        : PickSkinImage(*layer.series, GetWidth(), true);
  const int32_t pickedWidth = picked->Width, pickedHeight = picked->Height;
  const double ratio = static_cast<double>(std::max(1, largest.Width)) / std::max(1, pickedWidth);
  const NPoint corner = {
      static_cast<int32_t>(int64_t{Corner.X} * pickedWidth / std::max(1, largest.Width)),
      static_cast<int32_t>(int64_t{Corner.Y} * pickedHeight / std::max(1, largest.Height))};
  const double reported = drawer.PaintBitmapBorder(
      SkinControlRect(*this), *picked, {0, 0, pickedWidth - 1, pickedHeight - 1}, corner,
      BitmapLayout::Stretch, BitmapLayout::Stretch, BitmapLayout::Stretch,
      CombineSkinAlpha(BitmapAlpha, layer.opacity), BlendMode::AlphaBlend, factor * ratio);
  return reported / ratio;
}

void NSkinUnits::PaintBar(NDrawer& drawer, double factor) {
  if (GetValue() == nullptr || (BarColour >> 24) == 0) return;
  const int32_t w = GetWidth(), h = GetHeight();
  const int32_t cx = SkinRound(BarCorner.X * factor), cy = SkinRound(BarCorner.Y * factor);
  const int32_t ox = SkinRound(BarOffset.X * Scale.x), bx = SkinRound(BarBorder.X * Scale.x);
  const int32_t oy = SkinRound(BarOffset.Y * Scale.y), by = SkinRound(BarBorder.Y * Scale.y);
  const NRect track = {Narrowed(int64_t{ox} + bx + cx), Narrowed(int64_t{oy} + by + cy),
                       Narrowed(int64_t{w} + ox - cx - bx - 1),
                       Narrowed(int64_t{h} + oy - cy - by - 1)};
  const int32_t origin = TrackPoint(track, GetValue()->GetNormalizedOrigin());
  const int32_t position = TrackPoint(track, GetValue()->GetQuantizedNormalized());
  const NRect bar = {std::min(origin, position), track.Top, std::max(origin, position),
                     track.Bottom};
  const NColor colour(SkinColorForState(*this, BarColour, Font.disabledAlpha));
  if (BarRadius == 0) {
    drawer.FillRectangle(bar, colour, BlendMode::AlphaBlend);
    return;
  }
  NRect clip;
  drawer.GetClipRect(clip);
  const NRect shown = {std::max(clip.Left, bar.Left), std::max(clip.Top, bar.Top),
                       std::min(clip.Right, bar.Right), std::min(clip.Bottom, bar.Bottom)};
  if (shown.IsEmpty()) return;
  drawer.SetClipRect(shown);
  drawer.FillRoundRectangle(track, SkinRound(factor * BarRadius), colour, BlendMode::AlphaBlend);
  drawer.SetClipRect(clip);
}

void NSkinUnits::PaintText(NDrawer& drawer, const NString& text) {
  const int32_t fx = SkinRound(Font.textShift.X * Scale.x);
  const int32_t fy = SkinRound(Font.textShift.Y * Scale.y);
  const NColor colour(SkinColorForState(*this, Font.colour, Font.disabledAlpha));
  drawer.AlignedTextOut(Font.font, SkinControlRect(*this, {fx, fy}), Font.TransformText(text),
                        Font.layout, colour, BlendMode::AlphaBlend);
}
