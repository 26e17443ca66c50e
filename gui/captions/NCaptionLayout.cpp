/*
 * Measures a caption's text, image or markup and paints it through a drawer. The public measures
 * and Paint each build a fresh Context, which resolves font, borders, text, image and gap; the
 * helpers then work on the content without borders, and the public methods add the borders back.
 * Paint runs two of the measures to find the content box, takes the borders off it and draws
 * markup, or text and image, inside a clip. Markup, when present, replaces text and image
 * throughout. Rectangles are inclusive: Right and Bottom are the last pixels, so a width is Right
 * - Left + 1.
 */
#include "gui/captions/NCaptionLayout.h"

#include <algorithm>

#include "drawer/NDrawer.h"
#include "drawer/NDrawerClipScope.h"
#include "graphics/bitmap/NAlphaMask.h"
#include "graphics/bitmap/NBitmap.h"
#include "graphics/fonts/NFont.h"
#include "graphics/fonts/NFontFace.h"
#include "graphics/fonts/NTextLayout.h"
#include "gui/descriptions/NStandardNames.h"
#include "io/xml/NXmlElement.h"
#include "text/strings/KeywordSwitch.h"

namespace {

// Style metrics: spacing inside the content, then the content borders.
constexpr int32_t kSpacingX = 0;
constexpr int32_t kSpacingY = 1;
constexpr int32_t kBorderX = 2;
constexpr int32_t kBorderY = 3;
// Style colours.
constexpr int32_t kColorShape = 1;
// "left,top": the content box is the whole rectangle, nothing measured.
constexpr int32_t kAlignLeftTop = 5;
// The widest a markup block is ever laid out.
constexpr int32_t kUnboundedWidth = 0x7FFFFFFF;

// ImageAlignment of the fit painters.
constexpr uint8_t kFitLeft = 0x01;
constexpr uint8_t kFitRight = 0x02;
constexpr uint8_t kFitFullWidth = 0x04;
constexpr uint8_t kFitTop = 0x08;
constexpr uint8_t kFitBottom = 0x10;
constexpr uint8_t kFitFullHeight = 0x20;

// The index of a name is its alignment value, read as bits: 1 left, 2 right, 4 top, 8 bottom, and
// neither bit of a pair means centred. "right,bottom" is entry 10 = 2 + 8. Entries 3 and 7 hold
// their places so that the names after them keep the right bits; the order must not change.
const char* const kAlignmentNames[] = {"center,center", "left,center", "right,center", "yyy",
                                       "center,top",    "left,top",    "right,top",    "xxx",
                                       "center,bottom", "left,bottom", "right,bottom"};
const KeywordSwitch kAlignments(kAlignmentNames);

const NCaptionLayout kLayout;
// The value is never read; its initializer runs Install during static initialization. It must stay
// below kLayout, because objects of one source file are initialized in the order of their
// definitions.
[[maybe_unused]] const bool kInstalled = (NCaptionLayout::Install(), true);

bool Has(const NCaption& caption, uint16_t flag) {
  return (caption.Flags & flag) != 0;
}

// Every position other than left and right is measured as stacked, with the heights added and the
// wider part setting the width.
bool IsBeside(const NCaption& caption) {
  return caption.ImagePosition == NCaption::kImageRight ||
         caption.ImagePosition == NCaption::kImageLeft;
}

// The measure context of one call: the caption's font, borders and image.
struct Context {
  Context(const NCaption& caption, const NCaptionHandle& handle, NDrawer& drawer)
      : caption(caption), drawer(drawer), font(drawer.GetFont(caption.FontIndex)) {
    // The flag, not the value, tells whether the caption has its own border, so an own border of 0
    // overrides the style's.
    bx = Has(caption, NCaption::OwnBorderX) ? caption.BorderX : drawer.GetMetric(kBorderX);
    by = Has(caption, NCaption::OwnBorderY) ? caption.BorderY : drawer.GetMetric(kBorderY);
    if (Has(caption, NCaption::HasText)) text = caption.GetPreparedText(handle);
    if (Has(caption, NCaption::HasImage)) {
      // The image may be null although the caption has the image flag; iw and ih then stay 0,
      // while the gap below still counts.
      image = kLayout.GetImage(caption, handle, drawer);
      if (image) {
        iw = image->Width;
        ih = image->Height;
        // The size on screen is the display-scaled size divided by the pixels the image stores per
        // unit. If ScaleX turns 64 into 96 and PixelScale is 2, iw becomes 48. A PixelScale of 0
        // or less counts as 1, which also keeps the division valid.
        if (image->ScalesWithDisplay()) {
          const int32_t s = std::max<int32_t>(image->PixelScale, 1);
          iw = drawer.ScaleX(iw) / s;
          ih = drawer.ScaleY(ih) / s;
        }
      }
      // The larger of the two wins, so a caption can widen the style's spacing but not go below
      // it. The gap stays 0 for a caption without the image flag.
      const int32_t spacing = drawer.GetMetric(IsBeside(caption) ? kSpacingX : kSpacingY);
      gap = std::max(spacing, caption.ImageSpacing);
    }
  }

  // Differs from the bare flag for an empty text: the width and height measures then treat the
  // caption as image only, while GetSize and the painting look at the flag itself.
  bool HasText() const { return Has(caption, NCaption::HasText) && !text.IsEmpty(); }
  // Tests the flag only; image can still be null.
  bool HasImage() const { return Has(caption, NCaption::HasImage); }
  int32_t LineHeight() const { return font && font->face ? font->face->lineHeight : 0; }

  // The text wrapped at width: its height, and its widest line in widest.
  int32_t Wrapped(int32_t width, int32_t& widest) const {
    NStringTextSource source(text, font);
    widest = 0;
    return NTextSource::GetWrappedHeight(source, width, &widest, caption.TextFlags);
  }
  int32_t NarrowestText() const {
    NStringTextSource source(text, font);
    return NTextSource::GetWidth(source, caption.TextFlags);
  }
  // The width the text needs to wrap into height; height is the text's own share, with borders and
  // a stacked image already taken off by the caller.
  int32_t TextWidthForHeight(int32_t height) const {
    NStringTextSource source(text, font);
    return NTextSource::GetWidthForHeight(source, height, caption.TextFlags);
  }
  // Every explicit line of the text, nothing wrapped.
  int32_t NaturalTextHeight() const {
    NStringTextSource source(text, font);
    // The rectangle is unbounded both ways, so only explicit line breaks start a line. The flags
    // are 0 here, so the caption's TextFlags have no part in this height.
    const NTextLayout layout({0, 0, kTextLayoutUnbounded, kTextLayoutUnbounded}, source, 0);
    return layout.GetTotalHeight();
  }

  // References to the caller's objects: a Context must not outlive the call that built it.
  const NCaption& caption;
  NDrawer& drawer;
  NFont* font;
  NString text;
  const NBitmapBase* image = nullptr;
  int32_t bx = 0;
  int32_t by = 0;
  int32_t iw = 0;
  int32_t ih = 0;
  int32_t gap = 0;
};

// The markup measures take font 0 for a negative index.
int32_t FontIndexOf(const NCaption& caption) {
  return caption.FontIndex < 0 ? 0 : caption.FontIndex;
}

int32_t MarkupHeight(const Context& c) {
  const NCaptionMarkup& markup = *c.caption.Markup;
  int32_t total = 0;
  for (int32_t i = 0; i < markup.GetBlockCount(); ++i)
    total += markup.GetBlockHeight(i, c.drawer, FontIndexOf(c.caption));
  return total;
}

// No block can go below its own width, so the widest block bounds the whole markup from below.
int32_t MarkupWidestBlock(const Context& c) {
  const NCaptionMarkup& markup = *c.caption.Markup;
  int32_t widest = 0;
  for (int32_t i = 0; i < markup.GetBlockCount(); ++i)
    widest = std::max(widest, markup.GetBlockWidth(i, c.drawer, FontIndexOf(c.caption)));
  return widest;
}

// The blocks' total height at width; used takes the widest width a block used.
int32_t MarkupHeightAt(const Context& c, int32_t width, int32_t& used) {
  const NCaptionMarkup& markup = *c.caption.Markup;
  int32_t total = 0;
  used = 0;
  for (int32_t i = 0; i < markup.GetBlockCount(); ++i) {
    int32_t blockUsed = 0;
    total += markup.GetBlockHeightForWidth(i, c.drawer, FontIndexOf(c.caption), width, blockUsed);
    used = std::max(used, blockUsed);
  }
  return total;
}

// The narrowest width, to one pixel, at which the markup fits height.
int32_t MarkupWidthForHeight(const Context& c, int32_t height) {
  if (c.caption.Markup->GetBlockCount() == 0) return 0;
  int32_t lo = MarkupWidestBlock(c);
  int32_t hi = 0;
  MarkupHeightAt(c, kUnboundedWidth, hi);
  // A width that is too low moves lo up, one that fits moves hi down, so hi stays the answer. With
  // lo 40 and hi 100 the first probe is 70; if the markup fits there, the search goes on in 40 to
  // 70. lo itself is never probed, and when hi is not above lo the loop is skipped and hi
  // returned.
  while (hi - lo > 1) {
    // Written as an offset from lo so that the sum cannot overflow.
    const int32_t mid = lo + (hi - lo) / 2;
    int32_t used = 0;
    if (height < MarkupHeightAt(c, mid, used))
      lo = mid;
    else
      hi = mid;
  }
  return hi;
}

// The flag alone is not enough: the markup helpers dereference Markup without a check. With a null
// Markup the caption is handled as text and image.
bool IsMarkup(const NCaption& caption) {
  return Has(caption, NCaption::HasMarkup) && caption.Markup;
}

// The content box of rect for alignment, before the borders come off.
NRect AlignContent(const NCaption& caption, const NCaptionHandle& handle, NDrawer& drawer,
                   const NRect& rect, int32_t alignment) {
  NRect box = rect;
  if (alignment == kAlignLeftTop) return box;
  const int32_t width = rect.Right - rect.Left + 1;
  const int32_t height = rect.Bottom - rect.Top + 1;
  // The height comes first, at the full width of rect, and then the narrowest width that still
  // gives that height. Both include the borders. For a wrapped text this yields a box that hugs
  // its lines, where the full width would leave nothing to centre.
  const int32_t hm = kLayout.GetHeightForWidth(caption, handle, drawer, width, nullptr);
  const int32_t wm = kLayout.GetWidthForHeight(caption, handle, drawer, hm);
  // Nothing measurable to place, so the content gets the whole rectangle.
  if (hm <= 0 || wm <= 0) return box;
  // Content larger than rect is cut down to it, which keeps the box inside rect.
  const int32_t h = std::min(hm, height);
  const int32_t w = std::min(wm, width);
  // Left alignment keeps the full width of rect rather than the measured one. For rect 0..99 and w
  // 40, right gives 60..99 and centred gives 30..69.
  if ((alignment & 0x01) == 0) {
    if (alignment & 0x02) {
      box.Left = box.Right + 1 - w;
    } else {
      box.Left += (width - w) / 2;
      box.Right = box.Left + w - 1;
    }
  }
  // The same for the vertical pair: top keeps the full height, the other two shrink the box to h.
  if ((alignment & 0x04) == 0) {
    if (alignment & 0x08) {
      box.Top = box.Bottom - h + 1;
    } else {
      box.Top += (height - h) / 2;
      box.Bottom = box.Top + h - 1;
    }
  }
  return box;
}

// The size-w, size-h rectangle placed in r by the fit painters' flags.
NRect FitRect(const NRect& r, int32_t w, int32_t h, uint8_t flags) {
  NRect target;
  // Full width stretches over r and overrides the side flags; left wins over right, and neither
  // means centred.
  if (flags & kFitFullWidth) {
    target.Left = r.Left;
    target.Right = r.Right;
  } else {
    // An image wider than r is centred too and sticks out on both sides: for r 0..99 and w 120 the
    // target is -10..109. The clip set in Paint cuts it.
    target.Left = (flags & kFitLeft)    ? r.Left
                  : (flags & kFitRight) ? r.Right - w + 1
                                        : r.Left + (r.Right - r.Left + 1 - w) / 2;
    target.Right = target.Left + w - 1;
  }
  if (flags & kFitFullHeight) {
    target.Top = r.Top;
    target.Bottom = r.Bottom;
  } else {
    target.Top = (flags & kFitTop)      ? r.Top
                 : (flags & kFitBottom) ? r.Bottom - h + 1
                                        : r.Top + (r.Bottom - r.Top + 1 - h) / 2;
    target.Bottom = target.Top + h - 1;
  }
  return target;
}

// Index -1 selects the caption's own colour, any other index a colour of the style.
uint32_t ColorOf(NDrawer& drawer, int32_t index, uint32_t own) {
  return index == -1 ? own : drawer.GetColor(index);
}

// Multiplies two alphas in 0..255 without a division. The + 1 makes 255 neutral on either side:
// (255 + 1) * 128 >> 8 is 128, and (128 + 1) * 255 >> 8 is 128 as well. A 0 on either side gives
// 0.
uint8_t Scaled(uint32_t alpha, uint32_t by) {
  return static_cast<uint8_t>(((alpha + 1) * by) >> 8);
}

void PaintImage(const Context& c, const NRect& r, uint8_t alpha) {
  // Covers a missing image as well as one scaled down to nothing.
  if (!c.image || c.iw <= 0 || c.ih <= 0) return;
  const NCaption& caption = c.caption;
  const NRect target = FitRect(r, c.iw, c.ih, caption.ImageAlignment);
  // In the image's own pixels, while target is in display-scaled ones; StretchBlt bridges the two.
  const NRect source{0, 0, c.image->Width - 1, c.image->Height - 1};
  // The kind alone decides the cast, nothing checks the object: these two kinds must deliver an
  // NAlphaMask, and all others, the callback's image included, an NBitmap.
  if (caption.ImageKind == NCaption::kImageAlphaMask || caption.ImageKind == NCaption::kImageIcon) {
    NColor color(ColorOf(c.drawer, caption.MaskColorIndex, caption.Color));
    color.Alpha = Scaled(color.Alpha, alpha);
    c.drawer.AlphaMask(target, static_cast<const NAlphaMask&>(*c.image), {0, 0}, color,
                       BlendMode::AlphaBlend);
    return;
  }
  // Bitmaps have no tint, so only the alpha of the style's shape colour takes effect on them.
  const uint8_t shapeAlpha = NColor(c.drawer.GetColor(kColorShape)).Alpha;
  const auto& bitmap = static_cast<const NBitmap&>(*c.image);
  c.drawer.StretchBlt(target, bitmap, source, Scaled(shapeAlpha, alpha), BlendMode::AlphaBlend);
}

void PaintTextAndImage(const Context& c, const NRect& box, const NColor& color, uint8_t alpha) {
  const NCaption& caption = c.caption;
  const uint8_t imageAlpha = Scaled(alpha, caption.ImageAlpha);
  // Asks the flag, so an empty text still reserves its place beside the image.
  const bool text = Has(caption, NCaption::HasText);
  if (text && c.HasImage()) {
    NRect t = box;
    NRect i = box;
    switch (caption.ImagePosition) {
    case NCaption::kImageRight:
      // Text and image are cut from opposite ends with the gap between them. For box 0..99, gap 4
      // and iw 16 the text gets 0..79, the image 84..99, and pixels 80 to 83 stay free.
      t.Right = box.Right - c.gap - c.iw;
      i.Left = box.Right - c.iw + 1;
      break;
    case NCaption::kImageLeft:
      t.Left = box.Left + c.gap + c.iw;
      i.Right = box.Left + c.iw - 1;
      break;
    case NCaption::kImageBelow:
      t.Bottom = box.Bottom - c.gap - c.ih;
      i.Top = box.Bottom - c.ih + 1;
      break;
    case NCaption::kImageAbove:
      t.Top = box.Top + c.gap + c.ih;
      i.Bottom = box.Top + c.ih - 1;
      break;
    default:
      // An unknown position paints neither text nor image.
      return;
    }
    if (c.font) c.drawer.AlignedTextOut(*c.font, t, c.text, caption.TextFlags, color, BlendMode::AlphaBlend);
    PaintImage(c, i, imageAlpha);
  } else if (text) {
    if (c.font)
      c.drawer.AlignedTextOut(*c.font, box, c.text, caption.TextFlags, color, BlendMode::AlphaBlend);
  } else if (c.HasImage()) {
    PaintImage(c, box, imageAlpha);
  }
}

} // namespace

void NCaptionLayout::Install() {
  NSetCaptionLayout(&kLayout);
}

void NCaptionLayout::GetSize(const NCaption& caption, const NCaptionHandle& handle,
                             NDrawer& drawer, int32_t& width, int32_t& height) const {
  const Context c(caption, handle, drawer);
  int32_t w = 0;
  int32_t h = 0;
  if (IsMarkup(caption)) {
    h = MarkupHeight(c);
    // The natural height goes back in to find the narrowest width that still holds it.
    w = MarkupWidthForHeight(c, h);
  } else if (Has(caption, NCaption::HasText)) {
    int32_t tw = 0;
    // An empty text still takes one line of the font, so a caption keeps its height while its text
    // is blank.
    int32_t th = c.LineHeight();
    if (!c.text.IsEmpty() && c.font) {
      const NSize size = c.font->GetTextSize(c.text);
      tw = size.Width;
      th = size.Height;
    }
    if (!c.HasImage()) {
      w = tw;
      h = th;
    } else if (IsBeside(caption)) {
      // With an image of 16, a text of 60, a gap of 4 and a border of 2, w is 80 and the reported
      // width 84.
      w = c.iw + tw + c.gap;
      h = std::max(c.ih, th);
    } else {
      w = std::max(c.iw, tw);
      h = c.ih + th + c.gap;
    }
  } else if (c.HasImage()) {
    w = c.iw;
    h = c.ih;
  }
  // Content without width reports no horizontal border, so a caption with nothing in it has width
  // 0; the height includes its borders in every case.
  width = w > 0 ? w + 2 * c.bx : w;
  height = h + 2 * c.by;
}

int32_t NCaptionLayout::GetWidth(const NCaption& caption, const NCaptionHandle& handle,
                                 NDrawer& drawer) const {
  const Context c(caption, handle, drawer);
  if (IsMarkup(caption)) return MarkupWidestBlock(c) + 2 * c.bx;
  // Without an image iw is 0, so an empty caption comes out as just its two borders.
  int32_t w = c.iw;
  if (c.HasText()) {
    const int32_t tw = c.NarrowestText();
    if (!c.HasImage())
      w = tw;
    else if (IsBeside(caption))
      w = c.iw + tw + c.gap;
    else
      w = std::max(c.iw, tw);
  }
  return w + 2 * c.bx;
}

int32_t NCaptionLayout::GetHeight(const NCaption& caption, const NCaptionHandle& handle,
                                  NDrawer& drawer) const {
  const Context c(caption, handle, drawer);
  if (IsMarkup(caption)) return MarkupHeight(c) + 2 * c.by;
  int32_t h = c.ih;
  if (c.HasText()) {
    // The height of the unwrapped lines, whatever width GetWidth would give the text.
    const int32_t th = c.NaturalTextHeight();
    if (!c.HasImage())
      h = th;
    else if (IsBeside(caption))
      h = std::max(c.ih, th);
    else
      h = c.ih + th + c.gap;
  }
  return h + 2 * c.by;
}

int32_t NCaptionLayout::GetHeightForWidth(const NCaption& caption, const NCaptionHandle& handle,
                                          NDrawer& drawer, int32_t width, int32_t* used) const {
  const Context c(caption, handle, drawer);
  // The width left for the content. A small width with wide borders makes it negative, and it is
  // passed on unclamped.
  const int32_t a = width - 2 * c.bx;
  int32_t h = c.ih;
  int32_t u = c.HasImage() ? c.iw : 0;
  if (IsMarkup(caption)) {
    h = MarkupHeightAt(c, a, u);
  } else if (c.HasText()) {
    int32_t tw = 0;
    if (!c.HasImage()) {
      h = c.Wrapped(a, tw);
      u = tw;
    } else if (IsBeside(caption)) {
      // Beside an image the text wraps in what image and gap leave. For width 100, border 2, image
      // 16 and gap 4, a is 96 and the text wraps at 76.
      h = std::max(c.ih, c.Wrapped(a - c.iw - c.gap, tw));
      u = c.iw + c.gap + tw;
    } else {
      h = c.Wrapped(a, tw) + c.gap + c.ih;
      u = std::max(c.iw, tw);
    }
  }
  // used is the width really taken, borders included, so it can be smaller than width when the
  // lines end early.
  if (used) *used = u + 2 * c.bx;
  return h + 2 * c.by;
}

int32_t NCaptionLayout::GetWidthForHeight(const NCaption& caption, const NCaptionHandle& handle,
                                          NDrawer& drawer, int32_t height) const {
  const Context c(caption, handle, drawer);
  const int32_t a = height - 2 * c.by;
  if (IsMarkup(caption)) return MarkupWidthForHeight(c, a) + 2 * c.bx;
  int32_t w = c.iw;
  if (c.HasText()) {
    if (!c.HasImage())
      w = c.TextWidthForHeight(a);
    else if (IsBeside(caption))
      w = c.gap + c.iw + c.TextWidthForHeight(a);
    else
      w = std::max(c.iw, c.TextWidthForHeight(a - c.ih - c.gap));
  }
  return w + 2 * c.bx;
}

void NCaptionLayout::Paint(const NCaption& caption, const NCaptionHandle& handle, NDrawer& drawer,
                           const NRect& rect, int32_t alignment, uint8_t alpha) const {
  const int32_t align = alignment >= 0 ? alignment : caption.Alignment;
  // Unless the alignment is "left,top", this runs two measures with a Context of their own.
  // Together with the one below, an image callback can thus run three times per Paint and should
  // give the same image each time.
  NRect box = AlignContent(caption, handle, drawer, rect, align);
  const Context c(caption, handle, drawer);
  box.Left += c.bx;
  box.Right -= c.bx;
  box.Top += c.by;
  box.Bottom -= c.by;

  NColor color(ColorOf(drawer, caption.ColorIndex, caption.Color));
  // Scales the colour's alpha by TextAlpha and then by alpha, with the same + 1 steps as Scaled:
  // 255, 255 and 128 give 128.
  color.Alpha = static_cast<uint8_t>(
      (((((color.Alpha + 1) * uint32_t{caption.TextAlpha}) >> 8) + 1) * alpha) >> 8);

  // The clip is the full rect, not box, so glyphs that reach into the borders still show.
  NDrawerClipScope clip(drawer, rect, true);
  if (clip.IsEmpty()) return;
  if (IsMarkup(caption)) {
    // The markup receives no separate alpha: the scaled one travels inside the colour, and only
    // when the caption uses its own. For a style colour 0 is passed instead.
    caption.Markup->Paint(drawer, box, caption.FontIndex,
                          caption.ColorIndex == -1 ? color.Value() : 0);
  } else {
    PaintTextAndImage(c, box, color, alpha);
  }
  clip.Restore();
}

// The result is borrowed from the caption, the drawer or the callback and is never deleted here.
// Null means no image. Context calls this, so it must not build a Context itself.
const NBitmapBase* NCaptionLayout::GetImage(const NCaption& caption, const NCaptionHandle& handle,
                                            NDrawer& drawer) const {
  switch (caption.ImageKind) {
  case NCaption::kImageBitmap:
  case NCaption::kImageAlphaMask:
    return caption.Image;
  case NCaption::kImageIcon:
    return drawer.GetIcon(caption.ImageIndex);
  case NCaption::kImageStdBitmap:
    return drawer.GetBitmap(caption.ImageIndex);
  case NCaption::kImageCallback:
    return caption.GetImageFrom ? caption.GetImageFrom(handle, drawer) : nullptr;
  default:
    return nullptr;
  }
}

namespace {

// Takes no key: it reads the attribute that the HasAttribute call just before it has found.
NString TextOf(NXmlElement& element) {
  NString text;
  return element.GetAttribute().ToText(text);
}

template <int32_t N>
int32_t IndexOf(const NString& text, const KeywordSwitch<N>& keywords) {
  // Find gives a negative index for an unknown word; both that and an empty text become entry 0,
  // "center,center".
  return text.IsEmpty() ? 0 : std::max(keywords.Find(text), 0);
}

} // namespace

void NCaptionLayout::ReadAttributes(NCaption& caption, NXmlElement& element) const {
  // Markup excludes the other content keys: beside "stml", the keys "text", "icon" and "bitmap"
  // are not looked at. Between the last two, "icon" wins.
  if (element.HasAttribute("stml")) {
    caption.SetMarkup(TextOf(element));
  } else {
    if (element.HasAttribute("text")) caption.SetText(TextOf(element));
    if (element.HasAttribute("icon")) {
      caption.SetIcon(NStandardNames::StdIcons().Read(TextOf(element)));
    } else if (element.HasAttribute("bitmap")) {
      caption.SetStdBitmap(NStandardNames::StdBitmaps().Read(TextOf(element)));
    }
  }
  if (element.HasAttribute("font"))
    caption.FontIndex = NStandardNames::StdFonts().Read(TextOf(element));
  if (element.HasAttribute("alignment"))
    caption.Alignment = static_cast<uint8_t>(IndexOf(TextOf(element), kAlignments));
  if (element.HasAttribute("borderx")) {
    caption.BorderX = static_cast<int16_t>(element.GetAttribute().ToInt());
    // Without this flag Context would go on using the style's border and ignore the value just
    // stored.
    caption.Flags |= NCaption::OwnBorderX;
  }
  if (element.HasAttribute("bordery")) {
    caption.BorderY = static_cast<int16_t>(element.GetAttribute().ToInt());
    caption.Flags |= NCaption::OwnBorderY;
  }
  if (element.HasAttribute("spacebetweentextandbitmap"))
    caption.ImageSpacing = element.GetAttribute().ToInt();
}
