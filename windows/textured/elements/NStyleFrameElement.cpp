// Frame elements and their caption strips: reading with the caption borders
// fitted to the style's scale, and painting the body and the strip.

#include "windows/textured/elements/NStyleFrameElement.h"

#include <algorithm>

#include "core/containers/NVariant.h"
#include "drawer/NDrawer.h"
#include "io/xml/NXmlElement.h"
#include "io/xml/NXmlKey.h"
#include "windows/NWindowControl.h"
#include "windows/styles/NStyle.h"
#include "windows/styles/NStyleBitmap.h"
#include "windows/textured/elements/NStyleKnobElement.h"

namespace {

// In the order of the captions array in NStyleFrameElement::Read, which pairs the two by index.
const char* const kCaptionNames[] = {"smallcaption", "normalcaption", "largecaption"};

int32_t ReadInt(NXmlElement& element, const char* key, int32_t fallback) {
  return element.HasAttribute(NXmlKey::FromText(key)) ? element.GetAttribute().ToInt() : fallback;
}

// A one-byte flag: only the low eight bits of the number count.
bool ReadFlag(NXmlElement& element, const char* key, bool fallback) {
  return static_cast<uint8_t>(ReadInt(element, key, fallback ? 1 : 0)) != 0;
}

// Brings a 64-bit sum back to 32 bits. The sums formed here are small enough for a double to hold
// them exactly.
int32_t Held(int64_t value) {
  return NStyle::TruncatedLength(static_cast<double>(value));
}

// length with what lies beyond its covered part scaled; a length within that
// part stays as it is.
int32_t GrownBeyond(int32_t length, int64_t covered, const NStyle& style, bool vertical) {
  // At one and a half times, a length of 30 with 10 covered keeps the 10 and scales the other 20
  // to 30, giving 40. A length of 8 with 10 covered stays 8.
  const int64_t beyond = length - covered;
  if (beyond < 0) return length;
  const int32_t rest = Held(beyond);
  return Held(covered + (vertical ? style.ScaleY(rest) : style.ScaleX(rest)));
}

// Rectangles that do not meet give an empty result, which the caller has to test for.
NRect Intersection(const NRect& a, const NRect& b) {
  return {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
          std::min(a.Bottom, b.Bottom)};
}

} // namespace

void NStyleCaption::Read(NXmlElement& element, NStyle& style, int32_t frameOversampling) {
  const int32_t f = frameOversampling;
  // The mode passed on depends on whether the frame's own picture is oversampled, not on the
  // caption's.
  Images.Read(element, style, f > 1 ? 1 : 0);
  CaptionTextColorBW = ReadFlag(element, "captiontextcolorbw", true);
  CaptionFont = ReadStyleFontIndex(element, NXmlKey::FromText("captionfont"), 0);
  CaptionHeight = ReadInt(element, "captionheight", 0);
  TopBorder = ReadInt(element, "topborder", 0);
  // Read after CaptionHeight, which is its default.
  CaptionImageHeight = ReadInt(element, "captionimageheight", CaptionHeight);
  ContentTopBorder = ReadInt(element, "contenttopborder", 0);
  ContentBottomBorder = ReadInt(element, "contentbottomborder", 0);
  ContentLeftBorder = ReadInt(element, "contentleftborder", 0);
  ContentRightBorder = ReadInt(element, "contentrightborder", 0);
  // The numbers above are scaled in one of two ways. The text offset is read after this step and
  // so keeps the definition's value.
  if (f >= 2)
    ScaleOversampled(style, f);
  else
    ScaleBeyondFrame(element, style);
  CaptionTextOffset = ReadInt(element, "captiontextoffset", 0);
  BackgroundUnderCaption = ReadFlag(element, "backgroundundercaption", false);
  PaintHighCaption = ReadFlag(element, "painthighcaption", true);
  CenterText = ReadFlag(element, "centertext", true);
}

void NStyleCaption::ScaleOversampled(const NStyle& style, int32_t f) {
  // Scaled before dividing, to lose less to rounding: 45 at double scale with f = 2 gives 90 / 2 =
  // 45, while dividing first would give 22 and then 44.
  CaptionHeight = style.ScaleY(CaptionHeight) / f;
  TopBorder = style.ScaleY(TopBorder) / f;
  CaptionImageHeight = style.ScaleY(CaptionImageHeight) / f;
  ContentTopBorder = style.ScaleY(ContentTopBorder) / f;
  ContentBottomBorder = style.ScaleY(ContentBottomBorder) / f;
  ContentLeftBorder = style.ScaleX(ContentLeftBorder) / f;
  ContentRightBorder = style.ScaleX(ContentRightBorder) / f;
}

void NStyleCaption::ScaleBeyondFrame(NXmlElement& element, const NStyle& style) {
  // What the frame rectangle covers of a border keeps its pixels; only the
  // rest grows with the style. Sums of the definition's numbers are formed
  // in 64 bits and held to the int32 range.
  const NStyleImage& normal = Images.Images[NStyleStateImages::kNormal];
  // The offset adds to the left side and takes from the right: a border of 6 with an offset of 2
  // covers 8 on the left and 4 on the right.
  const int64_t frameLeft = int64_t{normal.RectOffsetX} + normal.RectBorderX;
  const int64_t frameRight = int64_t{normal.RectBorderX} - normal.RectOffsetX;
  const int64_t frameTop = int64_t{normal.RectOffsetY} + normal.RectBorderY;
  if (ReadInt(element, "resizeleftborder", 1) != 0)
    ContentLeftBorder = GrownBeyond(ContentLeftBorder, frameLeft, style, false);
  if (ReadInt(element, "resizerightborder", 1) != 0)
    ContentRightBorder = GrownBeyond(ContentRightBorder, frameRight, style, false);
  // Kept because the next step overwrites the height, and extra needs the value as read.
  const int32_t readImageHeight = CaptionImageHeight;
  // Uses the content borders before they are scaled further down, so this step has to stay ahead
  // of those.
  CaptionImageHeight =
      GrownBeyond(CaptionImageHeight, int64_t{ContentTopBorder} + ContentBottomBorder, style, true);
  // The part of the caption beyond its picture is scaled separately. At one and a half times, a
  // picture of 24 with borders 4 and 4 grows to 8 + 24 = 32; a caption of 30 has 6 extra, which
  // become 9, so its height is 41. A caption lower than its picture has no extra and ends at the
  // picture's height.
  const int64_t extra = std::max<int64_t>(int64_t{CaptionHeight} - readImageHeight, 0);
  CaptionHeight = Held(int64_t{CaptionImageHeight} + style.ScaleY(Held(extra)));
  // Top and bottom grow only on request, whereas the side borders grow unless the definition turns
  // it off.
  if (ReadInt(element, "resizetopborder", 0) != 0)
    ContentTopBorder = GrownBeyond(ContentTopBorder, frameTop, style, true);
  if (ReadInt(element, "resizebottomborder", 0) != 0)
    ContentBottomBorder = style.ScaleY(ContentBottomBorder);
  TopBorder = style.ScaleY(TopBorder);
}

// The numbers stay, as Read sets each of them again.
void NStyleCaption::Clear() {
  Images.Clear();
}

void NStyleFrameElement::Clear() {
  Body.Clear();
  Small.Clear();
  Normal.Clear();
  Large.Clear();
}

void NStyleFrameElement::Read(NXmlElement& element, NStyle& style) {
  // The body is read first because its first normal bitmap supplies the oversampling for the three
  // captions. Without a bitmap it counts as 1.
  Body.Read(element.GetOrAddSubItem(NString::FromAnsi("image")), style, 0);
  const NStyleBitmapList& bitmaps = Body.Images[NStyleStateImages::kNormal].Bitmaps;
  const int32_t oversampling = bitmaps.empty() ? 1 : bitmaps.front()->Oversampling;
  NStyleCaption* captions[] = {&Small, &Normal, &Large};
  for (int32_t i = 0; i < 3; ++i)
    captions[i]->Read(element.GetOrAddSubItem(NString::FromAnsi(kCaptionNames[i])), style,
                      oversampling);
}

// Types other than 1 to 3 have no caption, and Paint then fills the whole rectangle with the body.
NStyleCaption* NStyleFrameElement::GetCaption(int32_t captionType) {
  switch (captionType) {
  case 1:
    return &Small;
  case 2:
    return &Normal;
  case 3:
    return &Large;
  default:
    return nullptr;
  }
}

const NStyleCaption* NStyleFrameElement::GetCaption(int32_t captionType) const {
  // The cast is harmless because the other overload merely returns an address and changes nothing.
  return const_cast<NStyleFrameElement*>(this)->GetCaption(captionType);
}

void NStyleFrameElement::Paint(NWindowControl* control, NDrawer& drawer, NStyle&, const NRect& rect,
                               uint8_t flags) {
  NStyleCaption* caption = GetCaption(control->CaptionType);
  if (caption == nullptr) return Body.Paint(control, drawer, rect, flags, true);
  const int32_t height = caption->CaptionImageHeight;
  // Edges are inclusive: a top of 10 with a height of 20 ends at 29.
  const NRect strip = {rect.Left, rect.Top, rect.Right, Held(int64_t{rect.Top} + height - 1)};
  if (caption->BackgroundUnderCaption) {
    caption->Images.Paint(control, drawer, strip, flags, true);
    // In this mode strip and body do not overlap: the body starts one row below the strip, and a
    // collapsed control shows the strip alone.
    if (!control->Collapsed)
      Body.Paint(control, drawer,
                 {rect.Left, Held(int64_t{strip.Bottom} + 1), rect.Right, rect.Bottom}, flags,
                 true);
    return;
  }
  // Here the body fills the whole rectangle and the strip goes over it, so the body must be
  // painted first.
  Body.Paint(control, drawer, rect, flags, true);
  NRect clip;
  drawer.GetClipRect(clip);
  const NRect inside = Intersection(clip, strip);
  // Returns before the clip is changed, so there is nothing to restore on this path.
  if (inside.IsEmpty()) return;
  // Narrowed to the part of the strip inside the current clip, so the tall picture spills neither
  // over the body nor outside the area being painted.
  drawer.SetClipRect(inside);
  // A tall rendering cut to the strip: a long gradient shows only its top.
  const NRect high = {rect.Left, rect.Top, rect.Right, Held(int64_t{rect.Top} + 256)};
  caption->Images.Paint(control, drawer, caption->PaintHighCaption ? high : strip, flags, true);
  // The saved clip is put back so that later painting with this drawer is not cut to the strip.
  drawer.SetClipRect(clip);
}
