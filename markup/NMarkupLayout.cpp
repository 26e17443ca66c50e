// The vertical stack of containers and of the text root, paragraphs over
// the text layout engine, and the placement and painting of the boxes.

#include <algorithm>
#include <cmath>

#include "drawer/NDrawer.h"
#include "graphics/bitmap/NBitmap.h"
#include "graphics/bitmap/NAlphaMask.h"
#include "markup/NMarkupBox.h"
#include "markup/NMarkupParagraph.h"
#include "markup/NMarkupRow.h"
#include "markup/NMarkupText.h"
#include "markup/NMarkupMeasure.h"
#include "markup/NMarkupPaint.h"
#include "markup/NMarkupTextSource.h"

namespace {

NRect Shrunk(const NRect& r, int32_t by) {
  return {r.Left + by, r.Top + by, r.Right - by, r.Bottom - by};
}

NMarkupBackground BackgroundOf(const NMarkupElement& element, int32_t lines, uint8_t borderAlpha) {
  NMarkupBackground background;
  background.invert = element.invert;
  background.fillAlpha = element.fillAlpha;
  background.fillColor = element.fillColour.Value();
  background.borderLines = lines;
  background.borderAlpha = borderAlpha;
  return background;
}

} // namespace

// ---- the vertical stack

int32_t NMarkupContainer::Layout(const NMarkupContext& context, int32_t width, int32_t availableHeight) {
  int64_t total = 0;
  for (auto& child : mChildren) {
    const int64_t free = std::max<int64_t>(0, int64_t{availableHeight} - total);
    total += child->Layout(context, width, static_cast<int32_t>(free));
  }
  height = static_cast<int32_t>(std::min<int64_t>(availableHeight, total));
  return height;
}

int32_t NMarkupContainer::GetHeightForWidth(const NMarkupContext& context, int32_t width,
                                            int32_t& usedWidth) {
  int32_t total = 0;
  usedWidth = 0;
  for (auto& child : mChildren) {
    int32_t used = 0;
    total += child->GetHeightForWidth(context, width, used);
    usedWidth = std::max(usedWidth, used);
  }
  return total;
}

int32_t NMarkupContainer::GetMinWidth(const NMarkupContext& context) {
  int32_t widest = 0;
  for (auto& child : mChildren)
    widest = std::max(widest, child->GetMinWidth(context));
  return widest;
}

int32_t NMarkupContainer::GetNaturalHeight(const NMarkupContext& context) {
  int32_t total = 0;
  for (auto& child : mChildren)
    total += child->GetNaturalHeight(context);
  return total;
}

void NMarkupContainer::Paint(const NMarkupContext& context, const NRect& rect, bool inverse) {
  NRect area = rect;
  const bool content = PaintMarkupBackground(*context.drawer, area, inverse, BackgroundOf(*this, 0, 255));
  PaintMarkupStack(context, *this, rect.Left, rect.Top, rect.Right, content);
}

void PaintMarkupStack(const NMarkupContext& context, const NMarkupContainer& children,
                      int32_t left, int32_t top, int32_t right, bool inverse) {
  int32_t y = top;
  for (int32_t i = 0; i < children.GetChildCount(); ++i) {
    NMarkupElement& child = *children.GetChild(i);
    child.Paint(context, {left, y, right, y + child.height - 1}, inverse);
    y += child.height;
  }
}

// ---- paragraphs

namespace {

int32_t FirstRunLineHeight(const NMarkupContext& context, const std::vector<NMarkupRun>& runs) {
  return runs.empty() ? 0 : MarkupLineHeight(MarkupRunFont(context, runs.front()));
}

bool HasCharacters(const std::vector<NMarkupRun>& runs) {
  return std::any_of(runs.begin(), runs.end(), [](const NMarkupRun& r) { return !r.text.IsEmpty(); });
}

} // namespace

int32_t NMarkupParagraph::Layout(const NMarkupContext& context, int32_t width, int32_t availableHeight) {
  if (!HasCharacters(runs)) return height = FirstRunLineHeight(context, runs);
  NMarkupTextSource source(context, runs);
  const NTextLayout layout({0, 0, width - 1, availableHeight - 1}, source, flags);
  return height = layout.GetTotalHeight();
}

int32_t NMarkupParagraph::GetHeightForWidth(const NMarkupContext& context, int32_t width,
                                            int32_t& usedWidth) {
  usedWidth = 0;
  if (!HasCharacters(runs)) return FirstRunLineHeight(context, runs);
  NMarkupTextSource source(context, runs);
  return NTextSource::GetWrappedHeight(source, width, &usedWidth, flags);
}

int32_t NMarkupParagraph::GetMinWidth(const NMarkupContext& context) {
  NMarkupTextSource source(context, runs);
  return NTextSource::GetWidth(source, flags);
}

int32_t NMarkupParagraph::GetNaturalHeight(const NMarkupContext& context) {
  int32_t tallest = 0;
  // Font -1 is the painted control's own font here, not the context's.
  for (const NMarkupRun& run : runs)
    tallest = std::max(tallest, MarkupLineHeight(context.drawer->GetFont(run.font)));
  return tallest != 0 ? tallest : FirstRunLineHeight(context, runs);
}

void NMarkupParagraph::Paint(const NMarkupContext& context, const NRect& rect, bool inverse) {
  NDrawer& drawer = *context.drawer;
  NMarkupTextSource source(context, runs);
  NTextLayout layout(rect, source, flags);
  const NColor text(MarkupInvertedRgb(drawer.GetColor(0), inverse));
  NRect area = rect;
  const bool content = PaintMarkupBackground(drawer, area, inverse, BackgroundOf(*this, 0, 255));
  NTextItem item;
  while (layout.NextItem(item)) {
    const NMarkupRun* run = source.GetLastRun();
    if (run == nullptr) continue;
    const uint32_t color = source.GetLastColor();
    const bool contrast = run->inverse ? !content : content;
    if (run->inverse) drawer.FillRectangle(item.rectangle, text, BlendMode::AlphaBlend);
    if (item.mask != nullptr) {
      const NRect glyph{item.maskX, item.maskY, item.maskX + item.mask->Width - 1,
                        item.maskY + item.mask->Height - 1};
      drawer.AlphaMask(glyph, *item.mask, {0, 0},
                       NColor(contrast ? MarkupContrastColor(color) : color),
                       BlendMode::AlphaBlend);
    }
    if (item.isObject && run->inlineElement)
      run->inlineElement->Paint(context, item.rectangle, content != run->inverse);
  }
}

// ---- box placement

namespace {

// A size along an axis of extent available pixels; 0 for the natural size.
int32_t SizeWithin(const NMarkupContext& context, const NMarkupSize& size, int32_t available,
                   bool vertical) {
  NDrawer& drawer = *context.drawer;
  switch (size.kind) {
  case NMarkupSize::kMetric:
    return std::min(available, drawer.GetMetric(size.metric));
  case NMarkupSize::kPercent:
    return static_cast<int32_t>(int64_t{size.value} * available / 100);
  default:
    return std::min(available, vertical ? drawer.ScaleY(size.value) : drawer.ScaleX(size.value));
  }
}

// Where an extent of length goes in [low, high] by alignment 0 start, 1 centre, 2 end.
int32_t Place(int32_t low, int32_t high, int32_t length, int32_t alignment) {
  if (length >= high - low + 1) return low;
  if (alignment == 2) return high - length + 1;
  if (alignment == 1) return (low + high - length + 1) / 2;
  return low;
}

} // namespace

int32_t NMarkupBox::Layout(const NMarkupContext& context, int32_t, int32_t) {
  int32_t h = GetNaturalSize(context).Y;
  if (boxHeight.kind == NMarkupSize::kMetric)
    h = std::max(h, context.drawer->GetMetric(boxHeight.metric));
  else if (boxHeight.kind == NMarkupSize::kPixels && boxHeight.value != 0)
    h = std::max(h, context.drawer->ScaleY(boxHeight.value));
  return height = h;
}

int32_t NMarkupBox::GetHeightForWidth(const NMarkupContext& context, int32_t, int32_t& usedWidth) {
  const NPoint natural = GetNaturalSize(context);
  usedWidth = natural.X;
  return natural.Y;
}

int32_t NMarkupBox::GetMinWidth(const NMarkupContext& context) { return GetNaturalSize(context).X; }

int32_t NMarkupBox::GetNaturalHeight(const NMarkupContext& context) {
  return GetNaturalSize(context).Y;
}

void NMarkupBox::Paint(const NMarkupContext& context, const NRect& rect, bool inverse) {
  const NPoint natural = GetNaturalSize(context);
  int32_t w = natural.X;
  int32_t h = natural.Y;
  if (!width.IsNatural())
    w = std::max(w, SizeWithin(context, width, rect.Right - rect.Left + 1, false));
  if (!boxHeight.IsNatural())
    h = std::max(h, SizeWithin(context, boxHeight, rect.Bottom - rect.Top + 1, true));
  const int32_t left = Place(rect.Left, rect.Right, w, align);
  const int32_t top = Place(rect.Top, rect.Bottom, h, valign);
  const NRect box{std::max(left, rect.Left), std::max(top, rect.Top),
                  std::min(left + w - 1, rect.Right), std::min(top + h - 1, rect.Bottom)};
  PaintContent(context, box, inverse);
}

// ---- images

namespace {

NPoint SizeOf(const NBitmapBase* picture) {
  return picture ? NPoint{picture->Width, picture->Height} : NPoint{};
}

} // namespace

NPoint NMarkupImage::GetNaturalSize(const NMarkupContext& context) {
  NDrawer& drawer = *context.drawer;
  switch (kind) {
  case kBitmap:
    return SizeOf(drawer.GetBitmap(value));
  case kIcon:
    return SizeOf(drawer.GetIcon(value));
  case kNumber: {
    const NMarkupText::Image* entry = context.text ? context.text->FindImage(value) : nullptr;
    if (entry == nullptr) return {};
    const NBitmapBase* picture =
        entry->bitmap ? static_cast<const NBitmapBase*>(entry->bitmap) : entry->mask;
    if (picture == nullptr) return {};
    if (!picture->ScalesWithDisplay() || picture->PixelScale == 0) return SizeOf(picture);
    return {drawer.ScaleX(picture->Width) / picture->PixelScale,
            drawer.ScaleY(picture->Height) / picture->PixelScale};
  }
  default:
    return {};
  }
}

namespace {

void DrawBitmap(const NMarkupContext& context, const NRect& box, const NBitmap& bitmap) {
  const uint8_t alpha = static_cast<uint8_t>(context.drawer->GetColor(1) >> 24);
  context.drawer->StretchBlt(box, bitmap, {0, 0, bitmap.Width - 1, bitmap.Height - 1}, alpha,
                             BlendMode::AlphaBlend);
}

void DrawMask(const NMarkupContext& context, const NRect& box, NAlphaMask& mask, bool inverse) {
  const uint32_t color = inverse ? MarkupContrastColor(context.colour.Value()) : context.colour.Value();
  // Centred in the box, scaled down with its aspect kept where it is larger.
  context.drawer->AlphaMaskFitToRect(box, mask, {0, 0, mask.Width - 1, mask.Height - 1}, 0,
                                     NColor(color), BlendMode::AlphaBlend);
}

} // namespace

void NMarkupImage::PaintContent(const NMarkupContext& context, const NRect& box, bool inverse) {
  NDrawer& drawer = *context.drawer;
  switch (kind) {
  case kBitmap:
    if (const NBitmap* bitmap = drawer.GetBitmap(value)) DrawBitmap(context, box, *bitmap);
    return;
  case kIcon:
    if (NAlphaMask* mask = drawer.GetIcon(value)) DrawMask(context, box, *mask, inverse);
    return;
  case kNumber: {
    const NMarkupText::Image* entry = context.text ? context.text->FindImage(value) : nullptr;
    if (entry == nullptr) return;
    if (entry->bitmap)
      DrawBitmap(context, box, *entry->bitmap);
    else if (entry->mask)
      // The table lends its masks for painting; a scaled fit keeps its
      // coloured copy in the mask, the only change painting makes to it.
      DrawMask(context, box, const_cast<NAlphaMask&>(*entry->mask), inverse);
    return;
  }
  default:
    return;
  }
}

// ---- horizontal lines

NPoint NMarkupLine::GetNaturalSize(const NMarkupContext&) {
  return {2 * hspace + 1, 2 * vspace + size};
}

void NMarkupLine::PaintContent(const NMarkupContext& context, const NRect& box, bool inverse) {
  const uint32_t color = MarkupScaledAlpha(context.drawer->GetColor(colour), alpha);
  if ((color >> 24) == 0) return;
  const int32_t y = (box.Top + box.Bottom - size + 1) / 2;
  context.drawer->FillRectangle({box.Left + hspace, y, box.Right - hspace, y + size - 1},
                                NColor(MarkupInvertedRgb(color, inverse)), BlendMode::AlphaBlend);
}

// ---- rectangles

NPoint NMarkupRectangle::GetNaturalSize(const NMarkupContext&) { return {1, 1}; }

void NMarkupRectangle::PaintContent(const NMarkupContext& context, const NRect& box, bool) {
  NDrawer& drawer = *context.drawer;
  NRect area = box;
  if (borderColour.Alpha != 0) {
    drawer.Rectangle(area, NColor(drawer.AdjustColor(borderColour.Value())), BlendMode::AlphaBlend);
    area = Shrunk(area, 1);
  }
  if (colour.Alpha != 0)
    drawer.FillRectangle(area, NColor(drawer.AdjustColor(colour.Value())), BlendMode::AlphaBlend);
}

// ---- indicators

NPoint NMarkupIndicator::GetNaturalSize(const NMarkupContext&) { return {1, 1}; }

namespace {

// The position of v along the box; with no range every value sits at the left edge.
int32_t PositionOf(const NRect& box, double v, double min, double max) {
  if (!(max != min)) return box.Left;
  const double offset = std::trunc((v - min) * (box.Right - box.Left) / (max - min));
  if (!std::isfinite(offset)) return box.Left;
  return box.Left + static_cast<int32_t>(std::clamp(offset, -1e9, 1e9));
}

} // namespace

void NMarkupIndicator::PaintContent(const NMarkupContext& context, const NRect& box, bool) {
  NDrawer& drawer = *context.drawer;
  const double lo = std::min(minimum, maximum);
  const double hi = std::max(minimum, maximum);
  const int32_t middleX = PositionOf(box, middle, minimum, maximum);
  if (colour.Alpha != 0) {
    const int32_t valueX = PositionOf(box, std::clamp(value, lo, hi), minimum, maximum);
    const int32_t top = std::min(box.Top + 1, box.Bottom - 1);
    const int32_t bottom = std::max(box.Top + 1, box.Bottom - 1);
    PaintMarkupGradientBand(drawer,
                            {std::min(middleX, valueX), top, std::max(middleX, valueX), bottom},
                            colour.Value());
  }
  if (borderColour.Alpha != 0) {
    const NColor border(drawer.AdjustColor(borderColour.Value()));
    const NRect inner = Shrunk(box, 1);
    drawer.Rectangle(inner, border, BlendMode::AlphaBlend);
    drawer.FillRectangle({middleX - 1, inner.Top + 1, middleX + 1, inner.Bottom - 1}, border,
                         BlendMode::AlphaBlend);
  }
}
