/*
 * Draws a value as a handle image moving over a track, either straight or along a path of three
 * points. ReadSkin loads the images first and then derives the size and handle measures from them.
 * Painting goes from the bottom layer up: background colour, background image, coloured span,
 * highlight, shadow, handle. The span and highlight share one rectangle between the value and its
 * origin, and the handle's place comes from GetHandleRect. Dragging is left to the knob base
 * class, steered through DragFlags.
 */
#include "controls/skin/NSkinSlider.h"

#include <algorithm>
#include <cmath>

#include "controls/skin/NSkinNinePart.h"
#include "core/threads/NEntryGuard.h"
#include "core/containers/NException.h"
#include "core/containers/NRounding.h"
#include "core/containers/NVariant.h"
#include "drawer/NDrawer.h"
#include "drawer/NDrawerClipScope.h"
#include "graphics/bitmap/NBitmap.h"
#include "graphics/bitmap/NColorAdjustment.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "params/values/NValue.h"

namespace {

constexpr int32_t kNoBackground = 1;
// A span narrower than this shows no highlight.
constexpr double kLeastHighlightSpan = 0.001;

// A null element gives the default adjustment, which ReadSkin uses when just one of the two
// colorize elements is present.
NColorAdjustment ReadAdjustment(NXmlElement* element) {
  NColorAdjustment adjustment;
  if (element) adjustment.Store(NStoreContext(0, element));
  return adjustment;
}

NPointD ReadPoint(NXmlElement& element, const NXmlKey& key) {
  const NPoint pair = ReadSkinPair(element, key, {});
  return {static_cast<double>(pair.X), static_cast<double>(pair.Y)};
}

// Sums of hostile measures stay in the int32 range.
int32_t Clamped(int64_t value) {
  return SaturateToInt<int32_t>(value);
}

NColor WithAlpha(uint32_t colour, uint8_t alpha) {
  NColor result(colour);
  result.Alpha = alpha;
  return result;
}

// The handle's length along the track: the cross size times the image's
// aspect; 0 without a usable image.
int64_t TrackLength(int64_t cross, int64_t along, int64_t across) {
  // For a vertical track 20 wide and a handle image 40 wide and 60 high, the length is 20 * 60 /
  // 40 = 30. The 64-bit product leaves room for large image measures.
  return across > 0 ? cross * along / across : 0;
}

} // namespace

NSkinSlider::NSkinSlider(NControl* parent, const NString& name, NValue* value)
    : NKnob(parent, name, value, false) {
  StyleElement = kNoBackground;
  HoverFeedback = true;
  DragFlags |= kHalfDragSpeed;
}

NSkinSlider::~NSkinSlider() = default;

void NSkinSlider::Invalidate() {
  NControl::Invalidate();
  // The follower is repainted along with the slider; it may be null.
  if (Follower) Follower->Invalidate();
}

bool NSkinSlider::IsTextEditPoint(NPoint) {
  return false;
}

void NSkinSlider::ReadSkin(NXmlElement& element, NSkinImageSource* source) {
  NColorAdjustment imageAdjustment, backgroundAdjustment;
  NXmlElement* colorize = element.FindSubItem("colorize");
  NXmlElement* colorizeBackground = element.FindSubItem("colorizebg");
  // One colorize element is enough to switch to this form: the element's own adjustment attributes
  // are then not used, and the group without an element stays at the default.
  if (colorize || colorizeBackground) {
    imageAdjustment = ReadAdjustment(colorize);
    backgroundAdjustment = ReadAdjustment(colorizeBackground);
  } else {
    imageAdjustment = backgroundAdjustment = ReadAdjustment(&element);
  }
  const bool hasSize = element.HasAttribute("size");
  if (hasSize) {
    const NPoint size = ReadSkinPair(element, "size", {});
    Size = {size.X, size.Y};
    // Without a "vertical" attribute the shape decides: 20 by 100 is vertical, and so is a square.
    Vertical = ReadSkinInt(element, "vertical", size.Y >= size.X) != 0;
  } else {
    Vertical = ReadSkinInt(element, "vertical", 1) != 0;
  }
  LoadSkinImages(Images, element, "image", source, imageAdjustment);
  LoadSkinImages(ImagesDisabled, element, "imagedisabled", source, imageAdjustment);
  LoadSkinImages(Shadow, element, "imageshadow", source, imageAdjustment);
  LoadSkinImages(ShadowDisabled, element, "imageshadowdisabled", source, imageAdjustment);
  LoadSkinImages(Background, element, "imagebg", source, backgroundAdjustment);
  LoadSkinImages(BackgroundDisabled, element, "imagebgdisabled", source, backgroundAdjustment);
  LoadSkinImages(Highlight, element, "imagehighlight", source, backgroundAdjustment);
  LoadSkinImages(HighlightDisabled, element, "imagehighlightdisabled", source,
                 backgroundAdjustment);

  // These measures are read just for a skin with a background or highlight image; otherwise they
  // keep their present values.
  if (Background.Count() > 0 || Highlight.Count() > 0) {
    BackgroundInset = ReadSkinPair(element, "bgsmaller", {});
    BackgroundShift = ReadSkinPair(element, "bgshift", {});
    Border = ReadSkinInt(element, "border", 0);
    BackgroundCorner = ReadSkinPair(element, "bgcorner", {});
    Start = ReadSkinInt(element, "start", 0);
    if (Highlight.Count() > 0) HighlightAlpha = ReadSkinByte(element, "highlightalpha", 255);
  }
  Subpixel = ReadSkinByte(element, "subpixel", 1) != 0;
  ShadowAlpha = ReadSkinByte(element, "shadowalpha", 128);
  DisabledAlpha = ReadDisabledAlpha(element);
  BitmapAlpha = ReadSkinByte(element, "bitmapalpha", 255);
  BackgroundBitmapAlpha = ReadSkinByte(element, "bitmapalphabg", 255);
  Colour = ReadSkinColor(element, "color", Colour);
  BackgroundColour = ReadSkinColor(element, "colorbg", BackgroundColour);
  // Must follow the image loads and the choice of Vertical, because the size may depend on both.
  ReadSize(element, hasSize);
  // An explicit 0 turns horizontal dragging on; a missing attribute or another number clears the
  // flag, so a second read leaves nothing behind.
  if (element.HasAttribute("verticaldragging") && element.GetAttribute().ToInt() == 0)
    DragFlags |= kHorizontalDrag;
  else
    DragFlags &= ~kHorizontalDrag;
}

void NSkinSlider::ReadSize(NXmlElement& element, bool hasSize) {
  const NSize handle = SkinImageSize(Images);
  if (hasSize) {
    // Path mode is available with an explicit size alone, and "pos0" switches it on.
    if (element.HasAttribute("pos0")) {
      PathMode = true;
      Pos0 = ReadPoint(element, "pos0");
      Pos1 = ReadPoint(element, "pos1");
      Pos2 = ReadPoint(element, "pos2");
    }
    // Whole-number halves: a handle 25 wide gives 12. GetHandleRect uses them in path mode to
    // centre the handle on its point.
    HalfHandle = {static_cast<double>(handle.Width / 2), static_cast<double>(handle.Height / 2)};
    return;
  }
  if (Images.Count() == 0) NException::Raise("Slider requires size if there are no images.");
  // A background image sets both dimensions. Without one, the handle gives the cross size and an
  // attribute gives the length, which is required for a vertical slider.
  if (Background.Count() > 0) {
    Size = SkinImageSize(Background);
  } else if (Vertical) {
    Size = {handle.Width, element.GetRequiredAttribute("height").ToInt()};
  } else {
    const NString width = ReadSkinText(element, "width", NString());
    Size = {static_cast<int32_t>(width.LeadingInteger(0)), handle.Height};
  }
}

double NSkinSlider::Position() const {
  return Value ? Value->GetQuantizedNormalized() : 0.0;
}

NRectD NSkinSlider::GetHandleRect() {
  const double v = Position();
  const NSize handle = SkinImageSize(Images);
  const double w = GetWidth(), h = GetHeight();
  if (PathMode) {
    // The two path segments share the value range equally: 0.25 gives t = 0.5, halfway from Pos0
    // to Pos1; 0.5 is exactly Pos1; 0.75 gives t = 1.5, halfway from Pos1 to Pos2.
    const double t = 2 * v;
    const NPointD p =
        t <= 1 ? NPointD{Pos1.x * t + Pos0.x * (1 - t), Pos1.y * t + Pos0.y * (1 - t)}
               : NPointD{Pos1.x * (2 - t) + Pos2.x * (t - 1), Pos1.y * (2 - t) + Pos2.y * (t - 1)};
    // The path points and half sizes are design pixels, so the handle is centred first and scaled
    // afterwards.
    const double left = (p.x - HalfHandle.x) * Scale.x;
    const double top = (p.y - HalfHandle.y) * Scale.y;
    return {left, top, left + SkinRound(Scale.x * handle.Width),
            top + SkinRound(Scale.y * handle.Height)};
  }
  if (Vertical) {
    const double d = static_cast<double>(TrackLength(GetWidth(), handle.Height, handle.Width));
    const double b = SkinRound(Border * Scale.y);
    // Value 0 is at the bottom, and the handle's length and both borders are taken off the travel.
    // With height 200, handle length 30 and border 5 the travel is 160: value 0 puts the handle at
    // rows 165 to 194, value 1 at rows 5 to 34, which leaves 5 rows free at each end.
    const double bottom = h - 1 - (v * (h - d - 2 * b) + b);
    return {0, bottom - d + 1, w - 1, bottom};
  }
  const double d = static_cast<double>(TrackLength(GetHeight(), handle.Width, handle.Height));
  const double b = SkinRound(Border * Scale.x);
  // The same travel measured from the left, so value 0 rests against the left border.
  const double left = b + v * (w - d - 2 * b);
  return {left, 0, left + d - 1, h - 1};
}

void NSkinSlider::Paint(NDrawer& drawer) {
  NGuardedCall(
      "NSkinSlider::Paint", [&] { PaintSkin(drawer); }, [](NException&) {});
}

NRect NSkinSlider::BackgroundRect() const {
  const int32_t ix = SkinRound(BackgroundInset.X * Scale.x);
  const int32_t iy = SkinRound(BackgroundInset.Y * Scale.y);
  const int32_t hx = SkinRound(BackgroundShift.X * Scale.x);
  const int32_t hy = SkinRound(BackgroundShift.Y * Scale.y);
  // The inset shrinks the rectangle on every side and the shift then moves it whole: width 100,
  // inset 4 and shift 2 give 6 to 97. The sums are made in 64 bits and clamped afterwards.
  return {Clamped(int64_t{ix} + hx), Clamped(int64_t{iy} + hy),
          Clamped(int64_t{GetWidth()} - 1 - ix + hx), Clamped(int64_t{GetHeight()} - 1 - iy + hy)};
}

NRect NSkinSlider::SpanRect(const NRect& background, int32_t s, double lo, double hi) const {
  const NRect& b = background;
  if (Vertical) {
    // The margin s is kept free at both ends. With Top 0, Bottom 199 and s = 10 the length is 179,
    // so lo = 0 ends at row 189 and hi = 1 starts at row 10. Rows count downward, which is why hi
    // gives the top edge.
    const double length = b.Bottom - 2.0 * s - b.Top;
    return {b.Left, Clamped(int64_t{b.Bottom} - s - SkinRound(hi * length)), b.Right,
            Clamped(int64_t{b.Bottom} - s - SkinRound(lo * length))};
  }
  const double length = b.Right - 2.0 * s - b.Left;
  return {Clamped(int64_t{b.Left} + s + SkinRound(lo * length)), b.Top,
          Clamped(int64_t{b.Left} + s + SkinRound(hi * length)), b.Bottom};
}

void NSkinSlider::PaintSkin(NDrawer& drawer) {
  if (GetWidth() <= 0 || GetHeight() <= 0 || !IsShownInTree()) return;
  const double e = Value ? Value->GetQuantizedNormalized() : 0.5;
  // The span starts at the value's origin and not necessarily at 0: with origin 0.5 and value 0.3
  // it covers 0.3 to 0.5, put in order by min and max below.
  const double o = Value ? Value->GetNormalizedOrigin() : 0.0;
  const uint8_t opacity = IsEnabledInTree() ? 255 : DisabledAlpha;
  if (const uint8_t alpha = static_cast<uint8_t>(BackgroundColour >> 24))
    drawer.FillRectangle({0, 0, GetWidth() - 1, GetHeight() - 1},
                         WithAlpha(BackgroundColour, CombineSkinAlpha(alpha, opacity)),
                         BlendMode::AlphaBlend);

  const NRect background = BackgroundRect();
  // Converts Start to drawn pixels with the factor the nine-part painter returns; without a
  // background layer it stays 1 and Start is used unscaled.
  double g = 1.0;
  const NSkinLayer layer = ChooseSkinLayer(*this, Background, &BackgroundDisabled, DisabledAlpha);
  if (layer.series) {
    NSkinNinePart part;
    part.corner = BackgroundCorner;
    part.scale = Scale.x;
    part.controlWidth = GetWidth();
    part.opacity = CombineSkinAlpha(BackgroundBitmapAlpha, layer.opacity);
    g = PaintSkinNinePart(drawer, background, *layer.series, part);
  }
  const NRect span = SpanRect(background, SkinRound(Start * g), std::min(e, o), std::max(e, o));
  if (const uint8_t alpha = static_cast<uint8_t>(Colour >> 24))
    drawer.FillRectangle(span, WithAlpha(Colour, CombineSkinAlpha(alpha, opacity)),
                         BlendMode::AlphaBlend);
  if (Highlight.Count() > 0 && std::fabs(e - o) >= kLeastHighlightSpan)
    PaintHighlight(drawer, background, span);
  PaintHandle(drawer);
}

void NSkinSlider::PaintHighlight(NDrawer& drawer, const NRect& background, const NRect& span) {
  const NSkinLayer layer = ChooseSkinLayer(*this, Highlight, &HighlightDisabled, DisabledAlpha);
  if (!layer.series) return;
  // The highlight is painted over the full background rectangle and cut to the span, so a moving
  // value uncovers more or less of the image instead of stretching it.
  NDrawerClipScope clip(drawer, span, true);
  if (clip.IsEmpty()) return;
  NSkinNinePart part;
  part.corner = BackgroundCorner;
  part.scale = Scale.x;
  part.controlWidth = GetWidth();
  part.opacity =
      CombineSkinAlpha(BackgroundBitmapAlpha, CombineSkinAlpha(layer.opacity, HighlightAlpha));
  PaintSkinNinePart(drawer, background, *layer.series, part);
  // Lifted before PaintSkin goes on to the handle, which would otherwise be cut to the span.
  clip.Restore();
}

void NSkinSlider::PaintHandle(NDrawer& drawer) {
  if (Images.Count() == 0) return;
  const NRectD rect = GetHandleRect();
  // The shadow lies under the handle in the same rectangle; any offset is
  // the shadow image's own.
  if (Shadow.Count() > 0) PaintHandleImage(drawer, rect, Shadow, ShadowDisabled, ShadowAlpha);
  // Drawn after the shadow so that it lies on top; 255 adds no dimming beyond BitmapAlpha and the
  // layer's opacity.
  PaintHandleImage(drawer, rect, Images, ImagesDisabled, 255);
}

void NSkinSlider::PaintHandleImage(NDrawer& drawer, const NRectD& rect, NImageSeries& normal,
                                   NImageSeries& disabled, uint8_t alpha) {
  const NSkinLayer layer = ChooseSkinLayer(*this, normal, &disabled, DisabledAlpha);
  if (!layer.series) return;
  // The variant is chosen for the drawn width, so a larger zoom can use a larger image. The source
  // rectangle below must therefore come from the picked image and not from the first.
  NBitmap* picked = PickSkinImage(*layer.series, SkinRound(rect.Right - rect.Left), true);
  const uint8_t opacity = CombineSkinAlpha(BitmapAlpha, CombineSkinAlpha(layer.opacity, alpha));
  const NRect source{0, 0, picked->Width - 1, picked->Height - 1};
  // With subpixel on, the fractional rectangle is passed through and the handle can stand between
  // pixels; otherwise each edge is rounded, so a left edge of 10.4 is drawn at 10.
  if (Subpixel)
    drawer.StretchBlt(rect, *picked, source, opacity, BlendMode::AlphaBlend);
  else
    drawer.StretchBlt(NRect{SkinRound(rect.Left), SkinRound(rect.Top), SkinRound(rect.Right),
                            SkinRound(rect.Bottom)},
                      *picked, source, opacity, BlendMode::AlphaBlend);
}
