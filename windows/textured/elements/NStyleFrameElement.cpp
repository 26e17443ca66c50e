// Frame elements and their caption strips: reading with the caption borders
// fitted to the style's scale, and painting the body and the strip.

#include "windows/textured/elements/NStyleFrameElement.h"

#include <algorithm>

#include "core/NVariant.h"
#include "drawer/NDrawer.h"
#include "io/NXmlElement.h"
#include "io/NXmlKey.h"
#include "windows/NWindowControl.h"
#include "windows/styles/NStyle.h"
#include "windows/styles/NStyleBitmap.h"
#include "windows/textured/elements/NStyleKnobElement.h"

namespace {

const char* const kCaptionNames[] = {"smallcaption", "normalcaption", "largecaption"};

int32_t ReadInt(NXmlElement& element, const char* key, int32_t fallback) {
  return element.HasAttribute(NXmlKey::FromText(key)) ? element.GetAttribute().ToInt() : fallback;
}

// A one-byte flag: only the low eight bits of the number count.
bool ReadFlag(NXmlElement& element, const char* key, bool fallback) {
  return static_cast<uint8_t>(ReadInt(element, key, fallback ? 1 : 0)) != 0;
}

NRect Intersection(const NRect& a, const NRect& b) {
  return {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
          std::min(a.Bottom, b.Bottom)};
}

} // namespace

void NStyleCaption::Read(NXmlElement& element, NStyle& style, int32_t frameOversampling) {
  const int32_t f = frameOversampling;
  Images.Read(element, style, f > 1 ? 1 : 0);
  CaptionTextColorBW = ReadFlag(element, "captiontextcolorbw", true);
  CaptionFont = ReadStyleFontIndex(element, NXmlKey::FromText("captionfont"), 0);
  CaptionHeight = ReadInt(element, "captionheight", 0);
  TopBorder = ReadInt(element, "topborder", 0);
  CaptionImageHeight = ReadInt(element, "captionimageheight", CaptionHeight);
  ContentTopBorder = ReadInt(element, "contenttopborder", 0);
  ContentBottomBorder = ReadInt(element, "contentbottomborder", 0);
  ContentLeftBorder = ReadInt(element, "contentleftborder", 0);
  ContentRightBorder = ReadInt(element, "contentrightborder", 0);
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
  // rest grows with the style.
  const NStyleImage& normal = Images.Images[NStyleStateImages::kNormal];
  const int32_t bx = normal.RectBorderX, by = normal.RectBorderY;
  const int32_t ox = normal.RectOffsetX, oy = normal.RectOffsetY;
  if (ReadInt(element, "resizeleftborder", 1) != 0) {
    const int32_t d = ContentLeftBorder - (ox + bx);
    if (d >= 0) ContentLeftBorder = ox + bx + style.ScaleX(d);
  }
  if (ReadInt(element, "resizerightborder", 1) != 0) {
    const int32_t d = ContentRightBorder - (bx - ox);
    if (d >= 0) ContentRightBorder = bx - ox + style.ScaleX(d);
  }
  const int32_t readImageHeight = CaptionImageHeight;
  const int32_t contentHeight = ContentTopBorder + ContentBottomBorder;
  const int32_t d = CaptionImageHeight - contentHeight;
  if (d >= 0) CaptionImageHeight = contentHeight + style.ScaleY(d);
  CaptionHeight = CaptionImageHeight + style.ScaleY(std::max(CaptionHeight - readImageHeight, 0));
  if (ReadInt(element, "resizetopborder", 0) != 0) {
    const int32_t top = ContentTopBorder - (oy + by);
    if (top >= 0) ContentTopBorder = oy + by + style.ScaleY(top);
  }
  if (ReadInt(element, "resizebottomborder", 0) != 0)
    ContentBottomBorder = style.ScaleY(ContentBottomBorder);
  TopBorder = style.ScaleY(TopBorder);
}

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
  Body.Read(element.GetOrAddSubItem(NString::FromAnsi("image")), style, 0);
  const NStyleBitmapList& bitmaps = Body.Images[NStyleStateImages::kNormal].Bitmaps;
  const int32_t oversampling = bitmaps.empty() ? 1 : bitmaps.front()->Oversampling;
  NStyleCaption* captions[] = {&Small, &Normal, &Large};
  for (int32_t i = 0; i < 3; ++i)
    captions[i]->Read(element.GetOrAddSubItem(NString::FromAnsi(kCaptionNames[i])), style,
                      oversampling);
}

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
  return const_cast<NStyleFrameElement*>(this)->GetCaption(captionType);
}

void NStyleFrameElement::Paint(NWindowControl* control, NDrawer& drawer, NStyle&, const NRect& rect,
                               uint8_t flags) {
  NStyleCaption* caption = GetCaption(control->CaptionType);
  if (caption == nullptr) return Body.Paint(control, drawer, rect, flags, true);
  const int32_t height = caption->CaptionImageHeight;
  const NRect strip = {rect.Left, rect.Top, rect.Right, rect.Top + height - 1};
  if (caption->BackgroundUnderCaption) {
    caption->Images.Paint(control, drawer, strip, flags, true);
    if (!control->Collapsed)
      Body.Paint(control, drawer, {rect.Left, strip.Bottom + 1, rect.Right, rect.Bottom}, flags,
                 true);
    return;
  }
  Body.Paint(control, drawer, rect, flags, true);
  NRect clip;
  drawer.GetClipRect(clip);
  const NRect inside = Intersection(clip, strip);
  if (inside.IsEmpty()) return;
  drawer.SetClipRect(inside);
  // A tall rendering cut to the strip: a long gradient shows only its top.
  const NRect high = {rect.Left, rect.Top, rect.Right, rect.Top + 256};
  caption->Images.Paint(control, drawer, caption->PaintHighCaption ? high : strip, flags, true);
  drawer.SetClipRect(clip);
}
