/*
 * Turns an XML skin element into image series, frame measures and filler edges, then draws the
 * knob from them as stacked layers. ReadSkin runs its steps in a fixed order, because the frame
 * measures come from the loaded images and the fillers then replace those measures. PaintSkin
 * converts the value into a position from 0 to 1, narrows the clip for a filler, and hands the
 * same position to the layers. The image layers choose between normal and disabled series through
 * ChooseLayer. Unusable sizes raise while reading, whereas an NException while painting ends in
 * Paint.
 */
#include "controls/skin/NSkinKnob.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/threads/NEntryGuard.h"
#include "core/containers/NException.h"
#include "drawer/NDrawer.h"
#include "graphics/bitmap/NBitmap.h"
#include "graphics/bitmap/NColorAdjustment.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "params/parameters/NParameterBase.h"
#include "params/values/NValue.h"
#include "text/format/NFormat.h"

namespace {

// The numbers of a ',' separated list, each an optional '-' and digits.
void AppendNumbers(const NString& text, std::vector<int32_t>& numbers) {
  // The loop also runs with start equal to the length, so an empty text adds one entry and
  // "10,20," adds three. A filler list is therefore never empty after this call.
  int32_t start = 0;
  while (start <= text.Length()) {
    int32_t end = text.Find(NString(","), start);
    if (end < 0) end = text.Length();
    numbers.push_back(static_cast<int32_t>(text.Mid(start, end - start).LeadingInteger(0)));
    start = end + 1;
  }
}

// Edges are inclusive. Rectangles that do not meet give a left edge beyond the right one, or a top
// below the bottom, and the caller has to test for that.
NRect Intersect(const NRect& a, const NRect& b) {
  return {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
          std::min(a.Bottom, b.Bottom)};
}

// The filler edge for position v: a single entry scales the length by
// 1 - v, more entries are design pixels, one per step.
int32_t FillerEdge(const std::vector<int32_t>& filler, double v, int32_t length, double scale) {
  // The list must not be empty, since the clamp below needs count - 1 to be at least 0;
  // GetFillerClip checks this first.
  const int32_t count = static_cast<int32_t>(filler.size());
  // The single entry's own number is not used, it only selects this form. A length of 101 at v =
  // 0.25 gives 75.
  if (count == 1) return SkinRound((length - 1) * (1.0 - v));
  // Position 0 takes the first entry and position 1 the last. Five entries at v = 0.5 give index
  // 2.
  const int32_t index = std::clamp(SkinRound((count - 1) * v), 0, count - 1);
  return SkinRound(filler[static_cast<size_t>(index)] * scale);
}

// Rectangles include their last column and row, hence the - 1.
NRect WholeImage(const NBitmap& image) {
  return {0, 0, image.Width - 1, image.Height - 1};
}

// Replaces the top byte and keeps the three colour bytes, so an alpha already in the colour is
// lost unless the caller combines it first.
uint32_t WithAlpha(uint32_t colour, uint8_t alpha) {
  return (colour & 0x00FFFFFFu) | (uint32_t{alpha} << 24);
}

} // namespace

NSkinKnob::NSkinKnob(NControl* parent, const NString& name, NValue* value, bool ownsValue)
    : NKnob(parent, name, value, ownsValue) {
  SetBackgroundStyle(false);
  HoverFeedback = true;
}

NSkinKnob::~NSkinKnob() = default;

// -- Reading ------------------------------------------------------------------

void NSkinKnob::ReadSkin(NXmlElement& element, NSkinImageSource* images) {
  // Must come first: ReadFrames counts the loaded series and measures their images.
  ReadImages(element, images);
  // Stored in radians. The default of 40 degrees leaves a sweep of 280 degrees.
  BaseAngle =
      ReadSkinDouble(element, "baseangle", kDefaultBaseAngleDegrees) * std::numbers::pi / 180.0;
  FillerInverted = ReadSkinByte(element, "fillerinverted", 0) != 0;
  AlwaysShowArc = ReadSkinByte(element, "alwaysshowarc", 0) != 0;
  Blend = ReadSkinByte(element, "blend", 0) != 0;
  FontTemplate.disabledAlpha = ReadDisabledAlpha(element);
  BitmapAlpha = ReadSkinByte(element, "bitmapalpha", 255);
  NImageSeries* reference = ReadFrames(element);
  ReadSize(element);
  ReadFillers(element, reference);
  Corner = ReadSkinPair(element, "corner", Corner);
  ReadUnitsInside(element);
  // Only an explicit 0 selects horizontal dragging. An absent attribute or another number clears
  // the flag, so reading a second skin does not keep the old choice.
  if (element.HasAttribute("verticaldragging") && element.GetAttribute().ToInt() == 0)
    DragFlags |= kHorizontalDrag;
  else
    DragFlags &= static_cast<uint8_t>(~kHorizontalDrag);
  // Set last, because ReadFillers may replace the frame height with that of the whole image.
  Size.Height = FrameHeight;
}

void NSkinKnob::ReadImages(NXmlElement& element, NSkinImageSource* images) {
  NColorAdjustment adjustment;
  // One adjustment serves all the series, so the layers are coloured alike.
  adjustment.Store(NStoreContext{0, &element});
  const auto load = [&](NImageSeries& series, const NXmlKey& key) {
    LoadSkinImages(series, element, key, images, adjustment);
  };
  load(Images, "image");
  load(DisabledImages, "imagedisabled");
  // A disabled variant counts only beside its normal image.
  if (element.HasAttribute("imagearc")) {
    load(ArcImages, "imagearc");
    load(DisabledArcImages, "imagearcdisabled");
  }
  if (element.HasAttribute("imagerotated")) {
    load(RotatedImages, "imagerotated");
    load(DisabledRotatedImages, "imagerotateddisabled");
  }
  if (element.HasAttribute("imagehighlight")) {
    load(HighlightImages, "imagehighlight");
    load(DisabledHighlightImages, "imagehighlightdisabled");
  }
}

NImageSeries* NSkinKnob::ReadFrames(NXmlElement& element) {
  // GetAttribute takes no name and answers for the attribute that HasAttribute has just found, so
  // no other lookup may come between the two calls.
  const bool counted = element.HasAttribute("count");
  if (counted)
    FrameCount = std::max(1, element.GetAttribute().ToInt());
  else
    FrameCount = HighlightImages.Count() + RotatedImages.Count() + ArcImages.Count() > 0 ? 1 : 2;
  NImageSeries* reference = nullptr;
  // The first series that has images fixes the measures, in this order of preference. Disabled
  // series are not consulted.
  for (NImageSeries* series : {&Images, &RotatedImages, &ArcImages, &HighlightImages}) {
    if (series->Count() > 0) {
      reference = series;
      break;
    }
  }
  // Without images FrameHeight stays as it was, and ReadSize has to find a height in "size".
  if (!reference) return nullptr;
  const NSize image = SkinImageSize(*reference);
  Size.Width = image.Width;
  if (counted) {
    // The remainder is dropped: a height of 100 with 3 frames gives 33. An image with fewer rows
    // than frames gives 0, which sends ReadSize to the "size" attribute.
    FrameHeight = image.Height / FrameCount;
  } else if (element.HasAttribute("height")) {
    const int32_t height = element.GetAttribute().ToInt();
    // A height below 1 divides nothing: refused with the same message.
    if (height < 1 || image.Height % height != 0)
      throw NException::NExceptionFormatted(
          NString(),
          NFormat(NString("Incorrect image size {1} not vertically divisible by ImageHeight {0}."))
              .ArgInt(height)
              .Arg(FormatSizePair({image.Width, image.Height})),
          kNExceptionGeneral);
    FrameHeight = height;
    // A height of 32 in an image 320 high gives 10 frames and overrides the default count.
    FrameCount = std::max(1, image.Height / height);
  } else {
    if (AutoCount) {
      // An image of 32 x 320 counts as 10 frames. One wider than high would divide to 0 and is
      // taken as a single frame; the inner max keeps a zero width from dividing.
      FrameCount = std::max(1, image.Height / std::max(1, image.Width));
      AutoCountApplied = true;
    }
    FrameHeight = std::max(1, image.Height / FrameCount);
  }
  return reference;
}

void NSkinKnob::ReadSize(NXmlElement& element) {
  if (element.HasAttribute("size")) {
    const NPoint size = ReadSkinPair(element, "size", NPoint{});
    Size.Width = size.X;
    // The width in "size" replaces the image's, but its height is only a fallback for images that
    // gave none.
    if (FrameHeight < 1) FrameHeight = size.Y;
  }
  if (FrameHeight < 1) NException::Raise(NString("Height not available."));
}

void NSkinKnob::ReadFillers(NXmlElement& element, NImageSeries* reference) {
  const NSize image = reference ? SkinImageSize(*reference) : NSize{};
  // A filler reveals part of the whole image: one frame of its full height.
  const auto wholeImage = [&] {
    if (reference) FrameHeight = image.Height;
  };
  // Reading goes on after this list, so an automatic filler can still add its edges, then with a
  // frame count of 1. A "fillery" list ends the reading.
  if (element.HasAttribute("fillerx")) {
    AppendNumbers(element.GetAttribute().ToString(), FillerX);
    wholeImage();
    FrameCount = 1;
  }
  if (element.HasAttribute("fillery")) {
    AppendNumbers(element.GetAttribute().ToString(), FillerY);
    wholeImage();
    FrameCount = 1;
    return;
  }
  if (const int32_t autoY = ReadSkinInt(element, "autofillery", 0)) {
    wholeImage();
    // The single entry makes FillerEdge scale the length instead of looking up a step.
    if (autoY == 2) {
      FillerY.push_back(0);
    } else {
      // One edge more than there are frames, falling because the top edge rises with the value.
      // Height 100 with 4 frames gives 100, 75, 50, 25, 0. The product is taken in 64 bits so that
      // it cannot overflow.
      for (int32_t n = FrameCount; n >= 0; --n)
        FillerY.push_back(static_cast<int32_t>(int64_t{FrameHeight} * n / FrameCount));
    }
    // Only now, since the loop above still needs the number of steps read by ReadFrames.
    FrameCount = 1;
  } else if (const int32_t autoX = ReadSkinInt(element, "autofillerx", 0)) {
    wholeImage();
    if (autoX == 2) {
      FillerX.push_back(0);
    } else {
      const int64_t width = SkinImageSize(Images).Width;
      // The edges grow with the value here: width 80 with 4 frames gives 0, 20, 40, 60, 80.
      for (int32_t i = 0; i <= FrameCount; ++i)
        FillerX.push_back(static_cast<int32_t>(width * i / FrameCount));
    }
    FrameCount = 1;
  }
}

void NSkinKnob::ReadUnitsInside(NXmlElement& element) {
  UnitsInside = ReadSkinByte(element, "unitsinside", 0) != 0;
  // The font and the other text attributes are left unread when no text is drawn inside.
  if (!UnitsInside) return;
  UnitsInsideWhenDragging = ReadSkinByte(element, "unitsinsidewhendragging", 0) != 0;
  UnitsDepthWhenNotDragging = ReadSkinByte(element, "unitsinsidedepthwhennotdragging", 255);
  UnitsColor = ReadSkinColor(element, "unitsinsidecolor", 0xFFFFFFFFu);
  UnitsBackgroundColor = ReadSkinColor(element, "unitsinsidebgcolor", 0u);
  UnitsBorder = ReadSkinPair(element, "unitsinsideborder", NPoint{});
  FontTemplate.Read(element);
}

// -- Dragging and repaint -------------------------------------------------------

void NSkinKnob::EndDrag() {
  // A follower that shows its text only during the drag must lose it.
  if (IsDragging()) InvalidateWindow();
  NKnob::EndDrag();
}

void NSkinKnob::Invalidate() {
  NControl::Invalidate();
  // A follower that is a skinned knob passes the call on to its own follower, so followers must
  // not form a ring.
  if (Follower) Follower->Invalidate();
}

// -- Painting -------------------------------------------------------------------

double NSkinKnob::GetSweep() const {
  return 2.0 * std::numbers::pi - 2.0 * BaseAngle;
}

double NSkinKnob::GetPaintPosition() const {
  if (Value && !PressedStateMode) return Value->GetQuantizedNormalized();
  return (GetStateFlags() & kStatePressed) != 0 ? 1.0 : 0.0;
}

double NSkinKnob::GetPaintOrigin() const {
  return Value ? Value->GetNormalizedOrigin() : 0.0;
}

void NSkinKnob::Paint(NDrawer& drawer) {
  NGuardedCall(
      "NSkinKnob::Paint", [&] { PaintSkin(drawer); }, [](NException&) {});
}

bool NSkinKnob::PaintSkin(NDrawer& drawer) {
  // Tested before size and visibility, so the answer true depends only on what the skin holds.
  // Disabled series alone do not count as something to paint.
  if (Images.Count() + RotatedImages.Count() + ArcImages.Count() + HighlightImages.Count() == 0 &&
      !UnitsInside)
    return true;
  const int32_t w = GetWidth();
  const int32_t h = GetHeight();
  // Answers false although nothing is drawn, because the knob does have content of its own.
  if (w < 1 || h < 1 || !IsShownInTree()) return false;
  const double v = GetPaintPosition();
  const double o = GetPaintOrigin();
  const NRect whole = {0, 0, w - 1, h - 1};

  // The filler's clip, given back however the layers end.
  struct ClipScope {
    NDrawer& drawer;
    NRect saved;
    bool set = false;
    // The flag is set only after the clip was replaced, so the early returns leave the drawer's
    // clip alone. An exception from a layer also passes through here.
    ~ClipScope() {
      if (set) drawer.SetClipRect(saved);
    }
  } scope{drawer, {}};
  // Read before the filler is computed, which is intersected with it: a filler can narrow the
  // current clip but not widen it.
  drawer.GetClipRect(scope.saved);
  NRect clip;
  const FillerClip filler = GetFillerClip(v, scope.saved, clip);
  if (filler == FillerClip::Nothing) return false;
  if (filler == FillerClip::Clipped) {
    drawer.SetClipRect(clip);
    scope.set = true;
  }

  // Later layers cover earlier ones, which puts the value text on top. The filler clip applies to
  // all of them.
  PaintFrame(drawer, whole, v);
  PaintArc(drawer, whole, v, o);
  PaintRotated(drawer, whole, v);
  PaintHighlight(drawer, whole, v, o);
  PaintUnitsInside(drawer, whole);
  return false;
}

NSkinKnob::FillerClip NSkinKnob::GetFillerClip(double v, const NRect& current, NRect& clip) const {
  if (FillerX.empty() && FillerY.empty()) return FillerClip::None;
  const int32_t w = GetWidth();
  const int32_t h = GetHeight();
  NRect filler = {0, 0, w - 1, h - 1};
  // The list moves one edge and the opposite one stays at the control's border. Take the edges
  // 100, 75, 50, 25, 0 as FillerY, not inverted, at height 100 and scale 1: v = 0.75 gives a top
  // of 25 and shows rows 25 to 99, while v = 0 gives 100, past the last row, so nothing is
  // painted.
  if (!FillerX.empty())
    (FillerInverted ? filler.Left : filler.Right) = FillerEdge(FillerX, v, w, Scale.x);
  if (!FillerY.empty())
    (FillerInverted ? filler.Bottom : filler.Top) = FillerEdge(FillerY, v, h, Scale.y);
  if (filler.IsEmpty()) return FillerClip::Nothing;
  clip = Intersect(filler, current);
  return clip.IsEmpty() ? FillerClip::Nothing : FillerClip::Clipped;
}

// The series in the answer may be null, and the painting methods leave their layer out in that
// case.
NSkinLayer NSkinKnob::ChooseLayer(NImageSeries& normal, NImageSeries& disabled) const {
  return ChooseSkinLayer(*this, normal, &disabled, FontTemplate.disabledAlpha);
}

void NSkinKnob::PaintFrame(NDrawer& drawer, const NRect& whole, double v) {
  const NSkinLayer layer = ChooseLayer(Images, DisabledImages);
  if (!layer.series) return;
  const NBitmap& image = PickImageForSize(*layer.series, whole.Right + 1, Corner == NPoint{});
  // The picked variant may have other proportions than the one measured while reading, so the
  // count is taken again before frames are cut from it.
  if (AutoCountApplied) FrameCount = std::max(1, image.Height / std::max(1, image.Width));
  const int32_t n = FrameCount;
  // In pixels of the picked image, unlike FrameHeight, which is in design pixels.
  const int32_t f = image.Height / std::max(1, n);
  // n frames span n - 1 steps: with 11 frames, v = 0.5 gives 5.
  const double t = (n - 1) * v;
  const auto frame = [&](int32_t k, uint8_t alpha) {
    // Frames lie below one another: k = 5 with f = 64 takes rows 320 to 383.
    const NRect source = {0, k * f, image.Width - 1, k * f + f - 1};
    drawer.PaintBitmapBorder(whole, image, source, Corner, BitmapLayout::Stretch,
                             BitmapLayout::Stretch, BitmapLayout::Stretch, alpha,
                             BlendMode::AlphaBlend, Scale.x);
  };
  const uint8_t alpha = CombineSkinAlpha(BitmapAlpha, layer.opacity);
  // Blending needs two frames; with a single one the upper bound n - 2 below would be negative.
  if (!Blend || n < 2) {
    frame(std::clamp(SkinRound(t), 0, n - 1), alpha);
    return;
  }
  // The next frame fades in as the position moves between the two.
  const int32_t k = std::clamp(static_cast<int32_t>(t), 0, n - 2);
  frame(k, alpha);
  // For t = 3.25 the fade is 64, so frame 4 covers frame 3 by about a quarter. Frame k itself
  // keeps its full alpha, so the knob does not turn translucent between two steps.
  const int32_t fade = SkinRound((t - k) * 255) % 256;
  frame(k + 1,
        CombineSkinAlpha(BitmapAlpha, static_cast<uint8_t>((fade * (layer.opacity + 1)) >> 8)));
}

void NSkinKnob::PaintArc(NDrawer& drawer, const NRect& whole, double v, double o) {
  const NSkinLayer layer = ChooseLayer(ArcImages, DisabledArcImages);
  if (!layer.series) return;
  const NBitmap& image = PickImageForSize(*layer.series, whole.Right + 1, true);
  // With a base angle of 40 degrees, an origin of 0 and v = 0.5, the arc runs from 40 to 180
  // degrees.
  double a0 = BaseAngle + GetSweep() * o;
  double a1 = BaseAngle + GetSweep() * v;
  if (AlwaysShowArc) {
    // A value at its origin still shows a sliver.
    const double delta = (std::numbers::pi / 2.0) / (whole.Right + 1);
    // The ends are sorted first so that the widening goes outwards even when the value lies below
    // its origin. At a width of 90 pixels each end moves by one degree.
    const double low = std::min(a0, a1);
    a1 = std::max(a0, a1) + delta;
    a0 = low - delta;
  }
  drawer.StretchBltArc(whole, image, WholeImage(image), a0, a1,
                       CombineSkinAlpha(BitmapAlpha, layer.opacity), BlendMode::AlphaBlend);
}

void NSkinKnob::PaintRotated(NDrawer& drawer, const NRect& whole, double v) {
  const NSkinLayer layer = ChooseLayer(RotatedImages, DisabledRotatedImages);
  if (!layer.series) return;
  const NBitmap& image = PickImageForSize(*layer.series, whole.Right + 1, true);
  // The stored image shows the pointer at position 0.
  const float angle = static_cast<float>((2.0 * BaseAngle - 2.0 * std::numbers::pi) * v);
  // The angle is the negative sweep times the position: a base angle of 40 degrees at v = 0.5
  // turns the image by -140 degrees.
  drawer.RotatedBlt(whole, image, WholeImage(image), angle,
                    CombineSkinAlpha(BitmapAlpha, layer.opacity), BlendMode::AlphaBlend);
}

void NSkinKnob::PaintHighlight(NDrawer& drawer, const NRect& whole, double v, double o) {
  if (std::abs(o - v) < kHighlightThreshold) return;
  const NSkinLayer layer = ChooseLayer(HighlightImages, DisabledHighlightImages);
  if (!layer.series) return;
  const NBitmap& image = PickImageForSize(*layer.series, whole.Right + 1, Corner == NPoint{});
  const double lo = std::min(o, v);
  const double hi = std::max(o, v);
  const int32_t lastColumn = image.Width - 1;
  const int32_t lastRow = image.Height - 1;
  NRect source = WholeImage(image);
  NRect destination = whole;
  // The image's shape decides the direction of the meter; a square image counts as vertical.
  if (image.Width > image.Height) {
    // Source and destination are cut at the same fractions of their own sizes, which keeps the
    // highlight in register with the layers below for any variant. From 0.25 to 0.75, a last
    // column of 200 gives 50 to 150 and a last drawn column of 100 gives 25 to 75.
    source.Left = SkinRound(lo * lastColumn);
    source.Right = SkinRound(hi * lastColumn);
    destination.Left = SkinRound(lo * whole.Right);
    destination.Right = SkinRound(hi * whole.Right);
  } else {
    // Vertical meters count from the bottom.
    source.Top = lastRow - SkinRound(hi * lastRow);
    source.Bottom = lastRow - SkinRound(lo * lastRow);
    // The higher position becomes the top edge: with a bottom of 100, positions 0 to 0.75 fill
    // rows 25 to 100.
    destination.Top = whole.Bottom - SkinRound(hi * whole.Bottom);
    destination.Bottom = whole.Bottom - SkinRound(lo * whole.Bottom);
  }
  drawer.PaintBitmapBorder(destination, image, source, Corner, BitmapLayout::Stretch,
                           BitmapLayout::Stretch, BitmapLayout::Stretch,
                           CombineSkinAlpha(BitmapAlpha, layer.opacity), BlendMode::AlphaBlend,
                           Scale.x);
}

bool NSkinKnob::IsShowingDrag() const {
  // Only the direct leader is asked, not a leader's own leader.
  return IsDragging() || (Leader && Leader->IsDragging());
}

NString NSkinKnob::GetUnitsText() const {
  if (TextSource) return TextSource->GetValueText();
  return Value ? Value->GetValueText() : NString();
}

void NSkinKnob::PaintUnitsInside(NDrawer& drawer, const NRect& whole) {
  const bool dragging = IsShowingDrag();
  if (!UnitsInside || (UnitsInsideWhenDragging && !dragging)) return;
  const NString text = GetUnitsText();
  if (text.IsEmpty()) return;
  // Follows the early returns, so a knob without text sets no font, and precedes the drawing
  // because Scale may have changed since the last paint.
  FontTemplate.UpdateFont(Scale);
  const uint8_t depth = dragging ? 255 : UnitsDepthWhenNotDragging;
  // The colour's own alpha is combined with the depth first, and the rule for disabled controls is
  // applied to the result.
  const uint32_t colour =
      SkinColorForState(*this, WithAlpha(UnitsColor, CombineSkinAlpha(UnitsColor >> 24, depth)),
                        FontTemplate.disabledAlpha);
  const uint32_t background = SkinColorForState(
      *this, WithAlpha(UnitsBackgroundColor, CombineSkinAlpha(UnitsBackgroundColor >> 24, depth)),
      FontTemplate.disabledAlpha);
  const int32_t bx = SkinRound(UnitsBorder.X * Scale.x);
  const int32_t by = SkinRound(UnitsBorder.Y * Scale.y);
  const int32_t dx = SkinRound(FontTemplate.textShift.X * Scale.x);
  const int32_t dy = SkinRound(FontTemplate.textShift.Y * Scale.y);
  // The border shrinks the box from both sides, while the text shift moves it without resizing. At
  // width 100 with bx = 4 and dx = 2 it spans 6 to 97.
  const NRect box = {bx + dx, by + dy, whole.Right - bx + dx, whole.Bottom - by + dy};
  // With the default transparent background no fill is drawn.
  if ((background >> 24) != 0) drawer.FillRectangle(box, NColor(background), BlendMode::AlphaBlend);
  if ((colour >> 24) != 0)
    drawer.AlignedTextOut(FontTemplate.font, box, FontTemplate.TransformText(text),
                          FontTemplate.layout, NColor(colour), BlendMode::AlphaBlend);
}
